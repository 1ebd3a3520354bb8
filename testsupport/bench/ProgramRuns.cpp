#include "testsupport/bench/ProgramRuns.h"

#include "core/Db.h"
#include "testsupport/PtyPort.h"
#include "testsupport/SampleMemory.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/bench/FullLogger.h"
#include "testsupport/bench/LineRateRelay.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ProgramOverPty.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace ProgramRuns
{
namespace
{
qint64 StoredCount(Db &db, const QString &sql)
{
    return db.OpenRecordset(sql).IntField(QStringLiteral("N"), -1);
}

// The store's counts, the clear and the image file as the run left them in its work folder.
void JudgeFolder(const QDir &dir, const QByteArray &memory, const SimInstrument &sim, MendedFaults::Run *run)
{
    const QString store = dir.filePath(QStringLiteral("VQ3500.mdb"));
    Db db;
    if (!db.Open(store)) {
        run->failure = QStringLiteral("no store: ") + db.LastError();
        return;
    }
    const qint64 shots = StoredCount(db, QStringLiteral("Select Count(*) As N From SnapShot"));
    const qint64 events = StoredCount(db, QStringLiteral("Select Count(*) As N From Power_Event"));
    run->rows = StoredCount(db, QStringLiteral("Select Count(*) As N From Log_Head"));
    db.Close();
    const QByteArray image = ProgramOverPty::ReadWholeFile(dir.filePath(QStringLiteral("VQ3500.DAT")));
    MendedFaults::JudgeOutcome(shots, events, sim.requests().contains("XC,W,"), image == memory, run);
    if (run->stored && run->failure.isEmpty())
        run->logs = SequenceTest::StoredLogs(store);
}

// What one start of the program left: its time, its folder's serial log, how it ended.
struct Started {
    double seconds = 0;
    bool failedRun = false; // the serial log says the automatic mode failed
    QString failure;        // the rig failed, or the run did not end, or the program ended badly
};

// Starts `vq3500` in `folder` with the automatic download, clear and termination on and `settings` besides,
// its port the line's end, the instrument `sim` on the line's other end, `pty` (which outlives the
// instrument: what it still sends late goes there); waits for its end (or its saying the automatic run
// failed). `started` runs when the program is on its way.
Started RunProgram(const QString &folder, PtyPort &pty, SimInstrument &sim, const QStringList &settings,
                   const std::function<void()> &started = {})
{
    Started run;
    if (!pty.open()) {
        run.failure = QStringLiteral("no pseudo-terminal: ") + pty.errorString();
        return run;
    }
    sim.attach(&pty);
    LineRateRelay line(MendedFaults::LineBaud, FullLogger::BitsPerByte);
    if (!line.start(pty.slavePath())) {
        run.failure = QStringLiteral("no line: ") + line.errorString();
        return run;
    }
    sim.powerOn();
    // Automatic download, clear and termination; the shortest pause between the clear's polls.
    MainWindowTestSupport::WriteSettingsFile(
        folder, QStringList{"AUTO LOAD MODE\tTrue\tTrue\tTrue", "DELAY\t1"} + settings);
    const QDir dir(folder);
    const auto runFailed = [&dir] {
        return ProgramOverPty::ReadWholeFile(dir.filePath(QStringLiteral("SerialLog.log")))
            .contains("---Automatic Mode Failed Finished---");
    };
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    ProgramOverPty::StartProgram(process, ProgramOverPty::ProgramPath(), folder, line.terminalPath());
    if (!process.waitForStarted(10000)) {
        run.failure = QStringLiteral("the program did not start: ") + process.errorString();
        return run;
    }
    if (started)
        started();
    const QDeadlineTimer deadline(MendedFaults::RunLimitMs);
    QTimer wake;
    wake.start(20);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired() && !run.failedRun) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        run.failedRun = runFailed();
    }
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        if (!run.failedRun)
            run.failure = QStringLiteral("the automatic run did not end");
    } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        run.failure = QStringLiteral("the program ended with %1: %2")
                          .arg(process.exitCode())
                          .arg(QString::fromLocal8Bit(process.readAll().right(2000)));
    }
    line.stop();
    return run;
}

// A work folder of its own; VQ3500_BENCH_KEEP=1 keeps it (its serial log, store and image) and names it.
void KeepWhenAsked(QTemporaryDir &folder, const char *what, quint32 seed)
{
    if (qEnvironmentVariableIntValue("VQ3500_BENCH_KEEP") != 1)
        return;
    folder.setAutoRemove(false);
    std::printf("work folder of %s %u: %s\n", what, seed, qPrintable(folder.path()));
}
} // namespace

MendedFaults::Run AutomaticRun(int rate, MendedFaults::Kinds kinds, quint32 seed)
{
    MendedFaults::Run run;
    const QByteArray memory = SampleMemory::LoggerImageWithAlarmTrends(
        SampleMemory::FullSnapShots, SampleMemory::FullPowerEvents, SampleMemory::FullAlarmTrends);
    PtyPort pty;
    SimInstrument sim;
    sim.setMemory(memory);
    sim.drawBlockFaults(rate, seed, MendedFaults::FaultAfterMs,
                        kinds == MendedFaults::Kinds::StrayOnly ? SimInstrument::Drawn::StrayOnly
                                                                : SimInstrument::Drawn::CopyOrStray);
    QTemporaryDir folder;
    KeepWhenAsked(folder, "seed", seed);
    const Started started = RunProgram(folder.path(), pty, sim, {});
    run.seconds = started.seconds;
    run.failure = started.failure;
    if (!run.failure.isEmpty())
        return run;
    run.faults = sim.drawnCopies() + sim.drawnStrays();
    MendedFaults::CountReads(sim.requests(), &run);
    JudgeFolder(QDir(folder.path()), memory, sim, &run);
    return run;
}

HealthyRun Healthy(const QByteArray &memory, const QStringList &settings)
{
    static quint32 runs = 0;
    HealthyRun run;
    PtyPort pty;
    SimInstrument sim;
    sim.setMemory(memory);
    QTemporaryDir folder;
    KeepWhenAsked(folder, "healthy run", ++runs);
    QElapsedTimer clock;
    QObject::connect(&sim, &SimInstrument::requestReceived, &sim, [&run, &clock](const QByteArray &text) {
        run.requests.append({text, double(clock.nsecsElapsed()) / 1e6});
    });
    const Started started = RunProgram(folder.path(), pty, sim, settings, [&clock] { clock.start(); });
    run.failure = started.failure;
    run.completed =
        run.failure.isEmpty() && !started.failedRun &&
        ProgramOverPty::ReadWholeFile(QDir(folder.path()).filePath(QStringLiteral("SerialLog.log")))
            .contains("---Automatic Mode Camplate Finished---");
    return run;
}
} // namespace ProgramRuns
