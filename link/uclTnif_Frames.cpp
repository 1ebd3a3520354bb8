/*
 * Builds and inspects the link's text frames: STX, the fixed "0001", the text, ETX, a two-digit
 * checksum and a terminator. It also picks where a frame ends, renders or strips control
 * characters for the log, and builds the continuation frame that echoes the last frame's command.
 */
#include "link/uclTnif.h"

namespace
{
const char *controlName(unsigned char c)
{
    switch (c) {
    case uclTnif::STX:
        return "[STX]";
    case uclTnif::ETX:
        return "[ETX]";
    case uclTnif::EOT:
        return "[EOT]";
    case uclTnif::ENQ:
        return "[ENQ]";
    case uclTnif::ACK:
        return "[ACK]";
    case uclTnif::NAK:
        return "[NAK]";
    case uclTnif::ETB:
        return "[ETB]";
    case uclTnif::SUB:
        return "[SUB]";
    case uclTnif::ESC:
        return "[ESC]";
    default:
        return nullptr;
    }
}
} // namespace

QByteArray uclTnif::Checksum(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    // Two's complement of the byte sum, so the sum plus the digits is a multiple of 256; the outer
    // % 256 turns a sum of 256 into "00" rather than "100".
    const unsigned cc = (256u - sum % 256u) % 256u;
    return QByteArray::number(cc, 16).toUpper().rightJustified(2, '0');
}

QByteArray uclTnif::BuildFrame(const QByteArray &text, char terminator)
{
    const QByteArray body = STX + QByteArray("0001") + text + ETX;
    // The terminator comes after the checksum and is not summed.
    return body + Checksum(body) + terminator;
}

int uclTnif::FindFrameEnd(int first, int second, int third)
{
    int end = 0;
    // Zero means not found, so (40, 27, 0) gives 27.
    for (const int p : {first, second, third})
        if (p != 0 && (end == 0 || p < end))
            end = p;
    return end;
}

QByteArray uclTnif::RenderControlChars(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 || c == CR || c == LF) {
            out += ch;
        } else if (const char *name = controlName(c)) {
            out += name;
        } else {
            out += '[' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0') + ']';
        }
    }
    return out;
}

QByteArray uclTnif::StripControlChars(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 128)
            out += ch;
    }
    return out;
}

QByteArray uclTnif::ContinuationFrame(const QByteArray &lastFrame, char ackOrNak, bool longEcho)
{
    // Offset 5 skips STX and "0001"; an "IH" frame echoes seven characters, such as "IH,R,07",
    // only when longEcho is set.
    const int length = (longEcho && lastFrame.contains("IH")) ? 7 : 5;
    return BuildFrame(lastFrame.mid(5, length) + ackOrNak, ETB);
}

QByteArray uclTnif::TakeReceivedBytes()
{
    const QByteArray text = m_receivedBytes;
    // Fill keeps the buffer's size and overwrites every byte with NUL.
    m_receivedBytes.fill('\0');
    return text;
}
