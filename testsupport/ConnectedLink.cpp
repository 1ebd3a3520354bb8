/*
 * Sets up a link wired to a simulated instrument over an in-memory line, with the global work
 * folder pointed at a temporary folder. The destructor puts the earlier work folder back. connect
 * starts the tick source and powers the instrument on, then waits in bounded loops for the
 * connection and for an idle link.
 */
#include "testsupport/ConnectedLink.h"

#include "core/Globals.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/MemoryTransport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

// The old work folder is saved before the body replaces it.
ConnectedLink::ConnectedLink() : m_savedWorkFolder(Globals::WorkFolder)
{
    Globals::WorkFolder = folder.path();
    ticks = new ManualTickSource;
    link.setTickSources(ticks, new ManualTickSource);
    // The link's clock follows the protocol ticks, 100 ms each: no real time passes.
    link.MonotonicMs = [this] { return qint64(ticks->ticks()) * 100; };
    line = new MemoryTransport;
    link.setSerialTransport(line);
    link.setSerialComm(true);
    link.setRetry(3);
    link.setTimeout(3);
    link.setCommPort(QStringLiteral("mem0"));
    link.setPortOpen(true);
    // The simulator listens on the same line the link writes to.
    sim.attach(line);
}

ConnectedLink::~ConnectedLink()
{
    Globals::WorkFolder = m_savedWorkFolder;
}

bool ConnectedLink::connect()
{
    // Ticks only advance from here on, so the link's clock stands still until connect.
    ticks->setRunning(true);
    sim.powerOn();
    // One deadline, in real time, bounds both waits, so a link that never connects still ends the
    // test after 10 seconds.
    const QDeadlineTimer deadline(10000);
    link.WaitWhile([&] { return !link.Connected() && !deadline.hasExpired(); });
    // The probe's reply leaves the link idle once its frame is handled.
    link.WaitWhile([&] { return link.Status() != LinkStatus::Done && !deadline.hasExpired(); });
    // The log is cleared so that requests() starts after the connection traffic.
    sim.clearLog();
    return link.Connected();
}

QString ConnectedLink::imagePath() const
{
    return QDir(folder.path()).filePath(QStringLiteral("VQ3500.DAT"));
}

QByteArray ConnectedLink::image() const
{
    QFile file(imagePath());
    // An empty array when there is no image file yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ConnectedLink::serialLog() const
{
    QFile file(QDir(folder.path()).filePath(QStringLiteral("SerialLog.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}
