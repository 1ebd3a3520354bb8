/*
 * Works out the bytes of a full download and times one automatic download, store and clear run.
 * LastBlockToClear builds a SequenceTest rig and can seed its folder with a copy of a filled
 * store. It loads the simulated instrument with a full logger and watches each request the
 * instrument receives. It takes the wall-clock and thread processor time from the download's last
 * block request to the first clear. A run only counts if the row counts show exactly the full
 * logger's snap shots and power events were added.
 */
#include "testsupport/bench/FullLogger.h"

#include "link/uclTnif.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/bench/BenchProbes.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

namespace FullLogger
{
namespace
{
// A copy of the file on the disk before the run, as a store of years is: the first commit of the run
// then syncs its own pages only, not the whole copy.
bool copiedToDisk(const QString &from, const QString &to)
{
    QFile copy(to);
    // The file is opened read-write only to get a handle for fsync; any failed step gives false.
    return QFile::copy(from, to) && copy.open(QIODevice::ReadWrite) && ::fsync(copy.handle()) == 0;
}
} // namespace

qint64 LineBytes()
{
    qint64 bytes = 0;
    // Each block costs its framed request, such as "EP,R,03FF" for block 1023, plus 512 bytes of
    // answer.
    for (int block = 0; block < Blocks; ++block)
        bytes += uclTnif::BuildFrame("EP,R," + QByteArray::number(block, 16).toUpper().rightJustified(4, '0'),
                                     uclTnif::EOT)
                     .size() +
                 BlockBytes;
    return bytes;
}

double LineSeconds(int baud)
{
    // For example, at 9600 baud each byte takes 10 bit times, giving LineBytes * 10 / 9600
    // seconds.
    return double(LineBytes()) * BitsPerByte / baud;
}

StoreRun LastBlockToClear(const QString &filled, const YearsOfLogs::Contents &before)
{
    using namespace SequenceTest;
    StoreRun run;
    bool copied = true;
    Rig r({true, true, false}, Rig::Line::Memory, [&](const QString &folder) {
        // With no filled store, the rig keeps its new store; the copy's outcome is checked once
        // the rig is built.
        if (!filled.isEmpty())
            copied = copiedToDisk(filled, QDir(folder).filePath(QStringLiteral("VQ3500.mdb")));
    });
    if (!copied) {
        run.failure = QStringLiteral("the filled store could not be copied");
        return run;
    }
    if (!r.started) {
        run.failure = QStringLiteral("the main window did not start");
        return run;
    }
    // The memory is set after the rig has started and before Connect begins the automatic run.
    r.sim.setMemory(LoggerImage(FullSnapShots, FullPowerEvents));
    QElapsedTimer clock;
    clock.start();
    qint64 lastBlockNs = -1;
    qint64 clearNs = -1;
    double lastBlockCpu = 0;
    // The download's read ends at the first other request; blocks a clear may read again before it
    // erases do not count.
    bool readEnded = false;
    double clearCpu = 0;
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim, [&](const QByteArray &request) {
        if (request.startsWith("EP,R,")) {
            if (readEnded)
                return;
            lastBlockNs = clock.nsecsElapsed();
            lastBlockCpu = Bench::ThreadCpuSeconds();
            return;
        }
        // The first non-block request after any block read freezes the last-block time.
        if (lastBlockNs >= 0)
            readEnded = true;
        // Only the first clear is kept.
        if (request.startsWith("XC,W,") && clearNs < 0) {
            clearNs = clock.nsecsElapsed();
            clearCpu = Bench::ThreadCpuSeconds();
        }
    });
    if (!r.Connect()) {
        run.failure = QStringLiteral("the automatic run did not end");
        return run;
    }
    // Differences against `before` count only the rows this run added to a copied store.
    const qint64 shots = Count(r, QStringLiteral("Select Count(*) As N From SnapShot")) - before.snapShots;
    const qint64 events =
        Count(r, QStringLiteral("Select Count(*) As N From Power_Event")) - before.powerEvents;
    // An unsent clear stays at -1, which is below any recorded block time, so this check catches
    // it too.
    if (lastBlockNs < 0 || clearNs < lastBlockNs || shots != FullSnapShots || events != FullPowerEvents) {
        run.failure =
            QStringLiteral("the run did not store and clear the full logger (%1 snap shots, %2 power "
                           "events stored, clear %3)")
                .arg(shots)
                .arg(events)
                .arg(clearNs < 0 ? QStringLiteral("not sent") : QStringLiteral("sent"));
        return run;
    }
    // For example, a last block at 2.0e9 ns and a clear at 2.35e9 ns give 350 ms.
    run.ms = double(clearNs - lastBlockNs) / 1e6;
    run.cpuMs = (clearCpu - lastBlockCpu) * 1e3;
    return run;
}
} // namespace FullLogger
