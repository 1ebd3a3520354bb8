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
} // namespace

MendedFaults::Run AutomaticRun(int rate, MendedFaults::Kinds kinds, quint32 seed)
{
    MendedFaults::Run run;
    const QString program = ProgramOverPty::ProgramPath();
    const QByteArray memory = SampleMemory::LoggerImageWithAlarmTrends(
        SampleMemory::FullSnapShots, SampleMemory::FullPowerEvents, SampleMemory::FullAlarmTrends);
    PtyPort pty;
    SimInstrument sim;
    if (!pty.open()) {
        run.failure = QStringLiteral("no pseudo-terminal: ") + pty.errorString();
        return run;
    }
    sim.setMemory(memory);
    sim.attach(&pty);
    sim.drawBlockFaults(rate, seed, MendedFaults::FaultAfterMs,
                        kinds == MendedFaults::Kinds::StrayOnly ? SimInstrument::Drawn::StrayOnly
                                                                : SimInstrument::Drawn::CopyOrStray);
    LineRateRelay line(MendedFaults::LineBaud, FullLogger::BitsPerByte);
    if (!line.start(pty.slavePath())) {
        run.failure = QStringLiteral("no line: ") + line.errorString();
        return run;
    }
    sim.powerOn();

    QTemporaryDir folder;
    // VQ3500_BENCH_KEEP=1 keeps each run's work folder (its serial log, store and image) and names it.
    if (qEnvironmentVariableIntValue("VQ3500_BENCH_KEEP") == 1) {
        folder.setAutoRemove(false);
        std::printf("work folder of seed %u: %s\n", seed, qPrintable(folder.path()));
    }
    // Automatic download, clear and termination; the shortest pause between the clear's polls.
    MainWindowTestSupport::WriteSettingsFile(folder.path(),
                                             QStringList{"AUTO LOAD MODE\tTrue\tTrue\tTrue", "DELAY\t1"});
    const QDir dir(folder.path());
    const auto runFailed = [&dir] {
        return ProgramOverPty::ReadWholeFile(dir.filePath(QStringLiteral("SerialLog.log")))
            .contains("---Automatic Mode Failed Finished---");
    };
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    ProgramOverPty::StartProgram(process, program, folder.path(), line.terminalPath());
    if (!process.waitForStarted(10000)) {
        run.failure = QStringLiteral("the program did not start: ") + process.errorString();
        return run;
    }
    const QDeadlineTimer deadline(MendedFaults::RunLimitMs);
    QTimer wake;
    wake.start(20);
    bool failed = false;
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired() && !failed) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        failed = runFailed();
    }
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        if (!failed) {
            run.failure = QStringLiteral("the automatic run did not end");
            return run;
        }
    } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        run.failure = QStringLiteral("the program ended with %1: %2")
                          .arg(process.exitCode())
                          .arg(QString::fromLocal8Bit(process.readAll().right(2000)));
        return run;
    }
    line.stop();
    run.faults = sim.drawnCopies() + sim.drawnStrays();
    MendedFaults::CountReads(sim.requests(), &run);
    JudgeFolder(dir, memory, sim, &run);
    return run;
}
} // namespace ProgramRuns
