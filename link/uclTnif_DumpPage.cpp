/*
 * Renders a page of memory dump as text: a header, a 74-dash rule, then for each address its
 * six-digit hex form, sixteen hex pairs split eight and eight, and their printable ASCII. The page
 * is written only when a dump list is set, but the progress signal goes out either way and reads
 * the first and last address, so at least one address is needed.
 */
#include "link/uclTnif.h"

#include "core/FileSave.h"

namespace
{
const QString kPageHeader =
    QStringLiteral("Adrs   +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F   List Of ASCII   ");

QString hex6(qint32 value)
{
    // 0x1A0 becomes "0001A0"; wider values are not cut.
    return QString::number(quint32(value), 16).toUpper().rightJustified(6, QLatin1Char('0'));
}
} // namespace

QString uclTnif::FormatDumpLine(const QString &hexLine)
{
    QString groups;
    QString chars;
    for (int i = 0; i < 16; ++i) {
        const QString pair = hexLine.mid(i * 2, 2).toUpper();
        bool ok = false;
        const int byte = pair.toInt(&ok, 16);
        groups += pair + QLatin1Char(' ');
        if (i == 7)
            groups += QLatin1Char(' ');
        // Pairs missing from a short line fail to parse and show as '.'.
        chars += (ok && byte >= 32 && byte <= 126) ? QChar(byte) : QLatin1Char('.');
    }
    return groups + QStringLiteral("  ") + chars;
}

void uclTnif::PrintDumpPage()
{
    if (m_dumpList) {
        QString block =
            kPageHeader + QStringLiteral("\r\n") + QString(74, QLatin1Char('-')) + QStringLiteral("\r\n");
        for (size_t i = 0; i < m_dumpPageLines.size(); ++i)
            block += hex6(m_dumpPageAddresses[i]) + QLatin1Char(' ') + FormatDumpLine(m_dumpPageLines[i]) +
                     QStringLiteral("\r\n");
        block += QStringLiteral("\r\n");
        m_dumpList->Write(block.toLatin1());
    }
    emit DumpProgress(QStringLiteral("Get Dump ") + hex6(m_dumpPageAddresses.front()) + QLatin1Char('-') +
                     hex6(m_dumpPageAddresses.back() + 15));
}
