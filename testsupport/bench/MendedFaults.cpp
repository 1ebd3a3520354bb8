/*
 * Runs the program's automatic download against the simulated instrument over a line held to the
 * bench rate, with block faults drawn into the instrument's answers, and judges what came out.
 * AutomaticRun builds the rig through RigOverTheLine, loads a full memory image, powers the
 * instrument on and waits for the sequences to settle. CountReads then splits the logged requests
 * into reads and blocks asked alone. JudgeRig reads the store's counts and passes them to
 * JudgeOutcome, which sets stored, cleared and any failure on the Run.
 */
#include "testsupport/bench/MendedFaults.h"

#include "download/DownloadSequences.h"
#include "link/TickSource.h"
#include "link/uclTnif.h"
#include "testsupport/PtyPort.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/bench/FullLogger.h"
#include "testsupport/bench/LineRateRelay.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QSet>
#include <QElapsedTimer>

#include <memory>

namespace MendedFaults
{
namespace
{
using namespace SequenceTest;

// The store's counts, the clear and the image as the run left them.
void JudgeRig(const Rig &r, const QByteArray &memory, Run *run)
{
    // rows must be set before JudgeOutcome runs, because it tells partly stored logs from none by
    // this count.
    run->rows = Count(r, QStringLiteral("Select Count(*) As N From Log_Head"));
    // Cleared is true when any request began with the clear's prefix, XC,W,.
    JudgeOutcome(Count(r, QStringLiteral("Select Count(*) As N From SnapShot")),
                 Count(r, QStringLiteral("Select Count(*) As N From Power_Event")), r.RequestCount("XC,W,") > 0,
                 r.Image() == memory, run);
    // Stored logs are listed only for a run that stored everything and met no failure.
    if (run->stored && run->failure.isEmpty())
        run->logs = StoredLogs(r);
}
} // namespace

void JudgeOutcome(qint64 snapShots, qint64 powerEvents, bool cleared, bool imageIsMemory, Run *run)
{
    // Stored means both counts equal the full logger's; a count above or below either one counts
    // as not stored.
    run->stored = snapShots == FullSnapShots && powerEvents == FullPowerEvents;
    run->cleared = cleared;
    // The first matching case wins. With full counts, a matching image and no clear, the failure
    // is "every log stored and the logger not cleared". With no rows and no clear, failure stays
    // empty.
    if (run->stored && !imageIsMemory)
        run->failure = QStringLiteral("the logs were stored and the image file is not the memory");
    else if (!run->stored && run->rows != 0)
        run->failure = QStringLiteral("part of the logs stored: %1 logs, %2 snap shots, %3 power events")
                           .arg(run->rows)
                           .arg(snapShots)
                           .arg(powerEvents);
    else if (run->cleared != run->stored)
        run->failure = run->cleared ? QStringLiteral("cleared without every log stored")
                                    : QStringLiteral("every log stored and the logger not cleared");
}

// A run of block requests is a read; one that asks a single block is a block the proof asks alone, no read.
void CountReads(const QList<QByteArray> &requests, Run *run)
{
    QList<QByteArray> asked;
    QSet<QByteArray> firstRead;
    // A read asks every block of the first read; a pass of blocks asked alone (each after two answers of other
    // bytes, after one serial number) asks some of them, with the blocks it asks them after.
    const auto endRun = [&] {
        if (asked.isEmpty())
            return;
        const QSet<QByteArray> blocks(asked.cbegin(), asked.cend());
        // The first run is always a read. A later run is a read only when its distinct blocks
        // equal the first read's, with order and repeats ignored. For example, runs {a,b}, {a,b},
        // {b} give 2 reads, blocksFirstRead 2 and askedAlone 1.
        if (run->reads == 0 || blocks == firstRead) {
            ++run->reads;
            if (run->reads == 1) {
                run->blocksFirstRead = int(asked.size());
                firstRead = blocks;
            }
        } else {
            run->askedAlone += int(asked.size());
        }
        asked.clear();
    };
    // Requests after the first clear are not looked at. Every EP,R, before it adds to
    // blockRequests, and any other request ends the current run.
    for (const QByteArray &request : requests) {
        if (request.startsWith("XC,W,"))
            break;
        const bool block = request.startsWith("EP,R,");
        if (block)
            asked.append(request);
        else
            endRun();
        run->blockRequests += block ? 1 : 0;
    }
    endRun();
}

std::unique_ptr<SequenceTest::Rig> RigOverTheLine(LineRateRelay &line, std::array<bool, 3> automaticMode,
                                                  QString *failure)
{
    using SequenceTest::Rig;
    // The program's port is the line's end; the instrument's terminal its other end.
    const auto route = [&line, failure](const QString &instrumentTerminal) {
        // The relay is stopped before each start, so starting it again does not assign over a
        // running thread. On failure the route returns an empty path, with the reason in failure.
        line.stop();
        if (line.start(instrumentTerminal))
            return line.terminalPath();
        *failure = QStringLiteral("no line: ") + line.errorString();
        return QString();
    };
    auto r = std::make_unique<Rig>(automaticMode, Rig::Line::Pty, std::function<void(const QString &)>{},
                                   std::function<void(frmMain &)>{}, route);
    if (!r->started) {
        // A reason left by the route is kept instead of the general one.
        if (failure->isEmpty())
            *failure = QStringLiteral("the main window did not start");
        return nullptr;
    }
    // The protocol ticks come from a real timer at the link's own period, so the rig's tick source
    // and the simulator's clock are cleared.
    r->w->uclTN5105().setTickSources(new TimerTickSource(uclTnif::ProtocolTickMilliseconds), nullptr);
    r->ticks = nullptr;
    r->sim.setClock(nullptr);
    return r;
}

Run AutomaticRun(int rate, Kinds kinds, quint32 seed)
{
    Run run;
    LineRateRelay line(LineBaud, FullLogger::BitsPerByte);
    const std::unique_ptr<Rig> rig = RigOverTheLine(line, {true, true, false}, &run.failure);
    if (!rig)
        return run;
    Rig &r = *rig;
    const QByteArray memory = SampleMemory::LoggerImageWithAlarmTrends(FullSnapShots, FullPowerEvents,
                                                                       SampleMemory::FullAlarmTrends);
    r.sim.setMemory(memory);
    // StrayOnly selects the simulator's stray-only draw; any other kind draws copies or strays.
    r.sim.drawBlockFaults(rate, seed, FaultAfterMs,
                          kinds == Kinds::StrayOnly ? SimInstrument::Drawn::StrayOnly
                                                    : SimInstrument::Drawn::CopyOrStray);
    bool connected = false;
    // Connected before powerOn, so the signal cannot fire before anything listens for it.
    QObject::connect(&r.w->uclTN5105(), &uclTnif::InstrumentConnected, r.w.get(), [&connected] { connected = true; });
    QElapsedTimer clock;
    clock.start();
    r.sim.powerOn();
    uclTnif &link = r.w->uclTN5105();
    // connected stops the wait from ending at once. Before the instrument connects, the link is
    // not Connected and no sequence runs, which alone would satisfy the rest of the condition.
    const bool ended = Rig::RunUntil(
        [&] {
            return connected && !r.w->sequences().Running() &&
                   (!link.Connected() || link.Status() == LinkStatus::Done ||
                    link.Status() == LinkStatus::ConnectedIdle);
        },
        RunLimitMs);
    // Taken before the ended check, so a run cut off at RunLimitMs still reports its time.
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!ended) {
        run.failure = QStringLiteral("the automatic run did not end");
        return run;
    }
    // The copies and strays the simulator drew, counted together.
    run.faults = r.sim.drawnCopies() + r.sim.drawnStrays();
    CountReads(r.Requests(), &run);
    JudgeRig(r, memory, &run);
    return run;
}
} // namespace MendedFaults
