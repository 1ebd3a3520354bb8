/*
 * Builds a test rig where the link talks over an in-memory line to a SimInstrument, with protocol
 * and reading ticks advanced by hand. The global work folder is swapped for the rig's folder while
 * the rig lives. Tests connect, drive ticks with runUntil and read the serial log.
 */
#include "testsupport/SimLink.h"

#include "core/Globals.h"

#include <QCoreApplication>
#include <QFile>

SimLink::SimLink()
    : line(new MemoryTransport), clock(new ManualTickSource), reading(new ManualTickSource),
      m_savedWorkFolder(Globals::WorkFolder)
{
    // The old value was saved in the initialiser list and is put back by the destructor.
    Globals::WorkFolder = folder.path();
    link.setSerialTransport(line);
    link.setTickSources(clock, reading);
    link.setRetry(3);
    link.setTimeout(3);
    link.setCommPort(QStringLiteral("memory"));
    sim.attach(line);
    // Answers held for a time come after ticks of the protocol timer, not after real time.
    sim.setClock(clock);
}

SimLink::~SimLink()
{
    Globals::WorkFolder = m_savedWorkFolder;
}

void SimLink::settle()
{
    // Fifty passes let chains of posted events run out, such as a reply that prompts the next
    // request, without advancing any tick.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool SimLink::connectInstrument()
{
    link.setPortOpen(true);
    sim.powerOn();
    settle();
    // Connecting needs protocol ticks, so up to 200 are advanced before this gives up.
    return runUntil([this] { return link.Connected(); }, 200);
}

bool SimLink::runUntil(const std::function<bool()> &condition, int maxTicks)
{
    // The condition is checked before each tick, so no tick is spent once it holds; with maxTicks
    // 0 the call only reports it.
    for (int i = 0; i < maxTicks && !condition(); ++i) {
        clock->advance(1);
        settle();
    }
    return condition();
}

QStringList SimLink::logLines() const
{
    QFile file(uclTnif::SerialLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A log that cannot be opened gives no lines, so logCount returns 0.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

int SimLink::logCount(const QString &text) const
{
    int n = 0;
    for (const QString &line : logLines())
        n += line.contains(text) ? 1 : 0;
    return n;
}
