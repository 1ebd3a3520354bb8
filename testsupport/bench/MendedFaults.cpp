#include "testsupport/bench/MendedFaults.h"

#include "download/DownloadSequences.h"
#include "testsupport/MemoryTransport.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <utility>

namespace MendedFaults
{
namespace
{
using namespace SequenceTest;

// Reads of the memory: runs of block requests, up to the clear. The serial number asked after each read
// parts one read from the next.
void CountReads(const QList<QByteArray> &requests, Run *run)
{
    bool inRead = false;
    for (const QByteArray &request : requests) {
        if (request.startsWith("XC,W,"))
            break;
        const bool block = request.startsWith("EP,R,");
        if (block && !inRead)
            ++run->reads;
        if (block && run->reads == 1)
            ++run->blocksFirstRead;
        run->blockRequests += block ? 1 : 0;
        inRead = block;
    }
}

// What the adapter adds after the block a request asks, drawn from `random`: nothing, the block once more
// or one stray byte.
QByteArray Drawn(QRandomGenerator &random, int rate, Kinds kinds, const QByteArray &request,
                 const QByteArray &memory)
{
    if (rate <= 0 || !request.startsWith("EP,R,") || random.bounded(rate) != 0)
        return {};
    const bool copy = kinds == Kinds::CopyOrStray && random.bounded(2) == 0;
    if (!copy)
        return QByteArray(1, char(random.bounded(256)));
    bool ok = false;
    const int block = request.mid(5).toInt(&ok, 16);
    return ok ? memory.mid(qsizetype(block) * SimInstrument::BlockSize, SimInstrument::BlockSize)
              : QByteArray();
}

// The outcome of a run that ended: stored and cleared, or neither; anything else fails it.
void Judge(const Rig &r, const QByteArray &memory, Run *run)
{
    const qint64 shots = Count(r, QStringLiteral("Select Count(*) As N From SnapShot"));
    const qint64 events = Count(r, QStringLiteral("Select Count(*) As N From Power_Event"));
    run->rows = Count(r, QStringLiteral("Select Count(*) As N From Log_Head"));
    run->stored = shots == FullSnapShots && events == FullPowerEvents;
    run->cleared = r.RequestCount("XC,W,") > 0;
    if (run->stored)
        run->logs = StoredLogs(r);
    if (run->stored && r.Image() != memory)
        run->failure = QStringLiteral("the logs were stored and the image file is not the memory");
    else if (!run->stored && run->rows != 0)
        run->failure = QStringLiteral("part of the logs stored: %1 logs, %2 snap shots, %3 power events")
                           .arg(run->rows)
                           .arg(shots)
                           .arg(events);
    else if (run->cleared != run->stored)
        run->failure = run->cleared ? QStringLiteral("cleared without every log stored")
                                    : QStringLiteral("every log stored and the logger not cleared");
}
} // namespace

Run AutomaticRun(int rate, Kinds kinds, quint32 seed)
{
    Run run;
    Rig r({true, true, false}, Rig::Line::Memory);
    if (!r.started) {
        run.failure = QStringLiteral("the main window did not start");
        return run;
    }
    const QByteArray memory = SampleMemory::LoggerImageWithAlarmTrends(FullSnapShots, FullPowerEvents,
                                                                       SampleMemory::FullAlarmTrends);
    r.sim.setMemory(memory);
    QRandomGenerator random(seed);
    QByteArray onTheLine; // what the adapter adds after the block last asked
    // The signal comes before the instrument answers the request: what is still on the line reaches the
    // program first.
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim, [&](const QByteArray &request) {
        if (!onTheLine.isEmpty() && r.line) {
            r.line->deliver(std::exchange(onTheLine, {}));
            ++run.faults;
        }
        onTheLine = Drawn(random, rate, kinds, request, memory);
    });
    QElapsedTimer clock;
    clock.start();
    const bool ended = r.Connect() && Rig::RunUntil([&r] { return !r.w->sequences().Running(); });
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!ended) {
        run.failure = QStringLiteral("the automatic run did not end");
        return run;
    }
    CountReads(r.Requests(), &run);
    Judge(r, memory, &run);
    return run;
}
} // namespace MendedFaults
