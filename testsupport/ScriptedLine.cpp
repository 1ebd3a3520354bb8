/*
 * Plays the instrument at the other end of a link over a MemoryTransport, with a manually ticked
 * clock. The work folder points at a temporary folder while the object lives. Transmitted bytes
 * are cut into request texts at each EOT. Each text is appended to `requests` and handed to
 * `onRequest` with the number of earlier identical requests. Replies queued with arriveAfter reach
 * the line on later ticks.
 */
#include "testsupport/ScriptedLine.h"

#include "core/Globals.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/MemoryTransport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

// 0x80000 bytes is 1024 blocks of 512, every byte 0xFF until a test fills it.
ScriptedLine::ScriptedLine() : memory(0x80000, char(0xFF)), m_savedWorkFolder(Globals::WorkFolder)
{
    // The destructor puts the saved folder back.
    Globals::WorkFolder = folder.path();
    clock = new ManualTickSource;
    link.setTickSources(clock, new ManualTickSource);
    line = new MemoryTransport;
    link.setSerialTransport(line);
    link.setSerialComm(true);
    link.setRetry(3);
    link.setTimeout(3);
    link.setCommPort(QStringLiteral("scripted"));
    link.setPortOpen(true);
    QObject::connect(line, &MemoryTransport::transmitted, this, &ScriptedLine::onTransmitted);
    QObject::connect(clock, &TickSource::tick, this, &ScriptedLine::onTick);
}

ScriptedLine::~ScriptedLine()
{
    Globals::WorkFolder = m_savedWorkFolder;
}

bool ScriptedLine::connect()
{
    // While connecting, only the identity request is answered. Afterwards the test's script is
    // reinstated and the handshake requests are dropped, so `requests` holds only the test's own.
    auto script = std::move(onRequest);
    onRequest = [this](const QByteArray &command, int) {
        if (command == "RC,R,")
            arriveAfter(1, reply("RC,R,VQ-3500"));
    };
    clock->setRunning(true);
    line->setModemLines(true, true);
    // Ten seconds bound the wait in case the link never reaches Done.
    const QDeadlineTimer deadline(10000);
    link.WaitWhile([&] {
        return (!link.Connected() || link.Status() != LinkStatus::Done) && !deadline.hasExpired();
    });
    onRequest = std::move(script);
    requests.clear();
    return link.Connected();
}

void ScriptedLine::arriveAfter(int ticks, const QByteArray &bytes)
{
    // Zero or negative ticks deliver at once, without waiting for the clock.
    if (ticks <= 0)
        line->deliver(bytes);
    else
        m_arrivals.append({m_now + ticks, bytes});
}

QByteArray ScriptedLine::reply(const QByteArray &text)
{
    return uclTnif::BuildFrame(text, uclTnif::EOT);
}

QByteArray ScriptedLine::block(int n) const
{
    return memory.mid(n * 512, 512);
}

QByteArray ScriptedLine::blockRequest(int n)
{
    // Block 26 becomes "EP,R,001A": uppercase hex padded to four digits.
    return "EP,R," + QByteArray::number(n, 16).toUpper().rightJustified(4, '0');
}

QString ScriptedLine::imagePath() const
{
    return QDir(folder.path()).filePath(QStringLiteral("VQ3500.DAT"));
}

QByteArray ScriptedLine::image() const
{
    QFile file(imagePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ScriptedLine::onTransmitted(const QByteArray &bytes)
{
    m_input += bytes;
    // Handles several frames in one transmission and keeps any unfinished tail for the next one.
    for (qsizetype end = m_input.indexOf(uclTnif::EOT); end >= 0; end = m_input.indexOf(uclTnif::EOT)) {
        const QByteArray command = uclTnif::RequestText(m_input.left(end + 1));
        m_input.remove(0, end + 1);
        // A frame that yields no request text is dropped without being recorded or answered.
        if (command.isEmpty())
            continue;
        // Counted before appending, so the first occurrence of a command is passed 0.
        const int earlier = int(requests.count(command));
        requests.append(command);
        if (onRequest)
            onRequest(command, earlier);
    }
}

// Arrivals due at this tick reach the line in the order they were scripted.
void ScriptedLine::onTick()
{
    ++m_now;
    for (qsizetype i = 0; i < m_arrivals.size();) {
        // Arrivals not yet due stay queued. `i` advances only past those, because a removal shifts
        // the next arrival into place.
        if (m_arrivals[i].due <= m_now) {
            line->deliver(m_arrivals[i].bytes);
            m_arrivals.removeAt(i);
        } else {
            ++i;
        }
    }
}
