// The whole program as a user starts it, in a fresh folder, over a pseudo-terminal and the real serial
// transport: with the automatic mode switched on in its settings file it downloads, stores, clears and
// switches off the simulated instrument, then ends by itself.

#include "testsupport/shell/ProgramOverPty.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Db.h"
#include "core/DatabaseSchema.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "link/SerialPortTransport.h"
#include "records/ImageAreas.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SampleMemory.h"
#include "testsupport/StoreRows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The program's screenshot tour, built beside it.
QString ShotsToolPath()
{
#ifdef VQ3500_SHOTS_PATH
    return QStringLiteral(VQ3500_SHOTS_PATH);
#else
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../testsupport/vq3500-shots"));
#endif
}

qint64 StoredCount(Db &db, const QString &sql, const QVariantList &values = {})
{
    return db.OpenRecordset(sql, values).IntField(QStringLiteral("N"), -1);
}

// What the instrument does wrong in an automatic run over a pseudo-terminal.
struct PtyFaults {
    // Connect probes left unanswered, as by an instrument the machine's load keeps from answering in time.
    int lostProbes = 0;
    // The memory block request (from 1; 0 none) it is slow on once: the block time-out passes before it
    // comes.
    int slowBlock = 0;
    // The memory block request (from 1; 0 none) it answers twice, the copy `copyAfterMs` later, or before its
    // answer to the next request if that comes first.
    int twiceBlock = 0;
    int copyAfterMs = 0;
    // What else the instrument does, set up before the run starts, and how many answers it then holds back
    // or sends again (the rows see that their fault happened).
    std::function<void(SimInstrument &)> more = nullptr;
    int moreHeldAnswers = 0; // at least
    // Whether the run clears the logger, or keeps it because its memory was not proven (the program then stays
    // open, as after every failed automatic run), and the serial log's line that says why.
    bool loggerKept = false;
    const char *notProven =
        "<<< Memory read not proven: the read made the other way round agrees with neither read made the first way >>>";
    // Another program has the terminal open when the program starts, and lets it go only once the
    // program's start is over (its serial log has begun).
    bool heldAtStart = false;
    // A named pipe stands in place of the terminal's lock file, in the lock folder QSerialPort takes it in
    // (a folder of the test's own that the program sees there), when the program starts; it is removed only
    // once the program's start is over.
    bool pipeAtStart = false;
    // More lines of its settings file: the link's reply time-out and connect probes, set as a user sets them,
    // so a row whose fault waits them out waits less.
    QStringList settings;
};

// The logger's memory was not proven: nothing of it was stored, nothing erased it, the page's reason is in the
// serial log, and the instrument was still switched off, the last thing it heard (`heard`: its requests when it
// went off).
void ExpectLoggerKept(const ProgramOverPty::SampleOnPty &line, const QList<QByteArray> &heard, const QDir &dir,
                      const char *notProven)
{
    EXPECT_FALSE(line.sim.requests().contains("XC,W,")) << "no erase";
    EXPECT_FALSE(line.sim.requests().contains("XC,C,"));
    EXPECT_NE(line.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "the logger keeps its memory";
    ASSERT_FALSE(heard.isEmpty()) << "the instrument was not switched off";
    EXPECT_EQ(heard.last(), "RO,W,");
    const QByteArray serialLog = ProgramOverPty::ReadWholeFile(dir.filePath(QStringLiteral("SerialLog.log")));
    EXPECT_TRUE(serialLog.contains(notProven))
        << serialLog.right(3000).toStdString();
    Db db;
    ASSERT_TRUE(db.Open(dir.filePath(QStringLiteral("VQ3500.mdb")))) << db.LastError().toStdString();
    EXPECT_EQ(StoredCount(db, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(StoredCount(db, "Select Count(*) As N From Power_Event"), 0);
}

// The whole automatic run over a pseudo-terminal, the instrument doing what `faults` says: it ends as with
// none, the memory copied as it is, the logs stored and the logger cleared.
void RunAutomaticModeOverPty(const PtyFaults &faults)
{
    const QString program = ProgramOverPty::ProgramPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "program not built: " << program.toStdString();

    ProgramOverPty::SampleOnPty line;
    ASSERT_TRUE(line.start()) << line.pty.errorString().toStdString();
    if (faults.lostProbes > 0)
        line.sim.injectFault(SimInstrument::Fault::NoReply, "RC,R,", faults.lostProbes);
    if (faults.slowBlock > 0)
        line.sim.injectFault(SimInstrument::Fault::SlowOnce, "EP,R,", 1, 0, faults.slowBlock - 1);
    if (faults.twiceBlock > 0)
        line.sim.injectFault(SimInstrument::Fault::AnsweredTwiceAheadOfNext, "EP,R,", 1, faults.copyAfterMs,
                             faults.twiceBlock - 1);
    if (faults.more)
        faults.more(line.sim);

    QTemporaryDir folder;
    // Automatic download, clear and termination; the shortest pause between the clear's polls.
    MainWindowTestSupport::WriteSettingsFile(
        folder.path(), QStringList{"AUTO LOAD MODE\tTrue\tTrue\tTrue", "DELAY\t1"} + faults.settings);

    SerialPortTransport holder;
    if (faults.heldAtStart) {
        holder.setPortName(line.pty.slavePath());
        ASSERT_TRUE(holder.open()) << holder.openFailure().toStdString();
    }
    QTemporaryDir lockFolder;
    QString pipe;
    bool pipeRemoved = false;
    if (faults.pipeAtStart) {
        QString why;
        if (!ProgramOverPty::CanLendLockFolder(&why))
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(lockFolder.isValid());
        // Every account's, as the system's is.
        ASSERT_EQ(::chmod(QFile::encodeName(lockFolder.path()).constData(), 01777), 0);
        const QString device = QFileInfo(line.pty.privatePath()).canonicalFilePath();
        pipe = lockFolder.filePath(QStringLiteral("LCK..") + device.mid(5).replace(QLatin1Char('/'), QLatin1Char('_')));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0) << pipe.toStdString();
    }
    QProcess run;
    if (faults.pipeAtStart)
        ProgramOverPty::StartProgramWithLockFolder(run, program, folder.path(), line.pty, lockFolder.path());
    else
        ProgramOverPty::StartProgram(run, program, folder.path(), line.pty);
    ASSERT_TRUE(run.waitForStarted(10000)) << run.errorString().toStdString();

    // The instrument answers from this process: keep its event loop running until the program ends (or,
    // where the logger is kept and the program stays open, until the instrument was switched off). The loop
    // sleeps until an event comes (the instrument's line, the program's end) instead of spinning for the whole
    // run; the timer wakes it now and then to look at the deadline. What the instrument heard is taken as it
    // goes off: right after, the program looks for the next instrument with its connect probes.
    const QDir dir(folder.path());
    const auto runFailed = [&dir] {
        return ProgramOverPty::ReadWholeFile(dir.filePath(QStringLiteral("SerialLog.log")))
            .contains("---Automatic Mode Failed Finished---");
    };
    const QDeadlineTimer deadline(120000);
    QTimer wake;
    wake.start(5);
    const auto startOver = [&dir] {
        return ProgramOverPty::ReadWholeFile(dir.filePath(QStringLiteral("SerialLog.log"))).contains("Serial Port Standby");
    };
    QList<QByteArray> heardWhenOff;
    while (run.state() != QProcess::NotRunning && !deadline.hasExpired() &&
           !(faults.loggerKept && !heardWhenOff.isEmpty())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (heardWhenOff.isEmpty() && !line.sim.powered() && line.sim.requests().contains("RO,W,"))
            heardWhenOff = line.sim.requests();
        if (holder.isOpen() && startOver())
            holder.close();
        // Once: the lock file QSerialPort then takes for the program stands at the same name.
        if (!pipe.isEmpty() && !pipeRemoved && startOver()) {
            struct stat standing {};
            ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &standing), 0) << std::strerror(errno);
            ASSERT_TRUE(S_ISFIFO(standing.st_mode)) << "the pipe still stands when the start is over";
            ASSERT_EQ(::unlink(QFile::encodeName(pipe).constData()), 0) << std::strerror(errno);
            pipeRemoved = true;
        }
    }
    EXPECT_GE(line.sim.heldAnswersSent(), (faults.twiceBlock > 0 ? 1 : 0) + faults.moreHeldAnswers)
        << "the answers the faults hold back or send again";
    if (faults.loggerKept) {
        // The run's last line follows the power off.
        while (run.state() != QProcess::NotRunning && !deadline.hasExpired() && !runFailed())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const bool failed = runFailed();
        run.kill();
        run.waitForFinished(5000);
        ASSERT_TRUE(failed) << "the run did not say it failed; the program wrote:\n" << run.readAll().toStdString();
        ExpectLoggerKept(line, heardWhenOff, dir, faults.notProven);
        return;
    }
    if (run.state() != QProcess::NotRunning) {
        run.kill();
        run.waitForFinished(5000);
        FAIL() << "the program did not end by itself" << (!pipe.isEmpty() && !pipeRemoved ? " nor finish its start" : "")
               << "; it wrote:\n" << run.readAll().toStdString();
    }
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();

    // The instrument was read, downloaded, cleared and switched off.
    ASSERT_FALSE(line.sim.requests().isEmpty()) << "the instrument heard nothing";
    EXPECT_EQ(line.sim.requests().first(), "RC,R,");
    EXPECT_TRUE(line.sim.requests().contains("XC,W,"));
    ASSERT_FALSE(heardWhenOff.isEmpty()) << "the instrument was not switched off";
    EXPECT_EQ(heardWhenOff.last(), "RO,W,");
    EXPECT_EQ(line.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF)));

    const QByteArray image = ProgramOverPty::ReadWholeFile(dir.filePath(QStringLiteral("VQ3500.DAT")));
    ASSERT_EQ(image.size(), line.memory.size());
    EXPECT_TRUE(image == line.memory) << "the image is the instrument's memory, byte for byte";
    const QByteArray serialLog = ProgramOverPty::ReadWholeFile(dir.filePath(QStringLiteral("SerialLog.log")));
    EXPECT_TRUE(serialLog.contains("---Automatic Mode Camplate Finished---"));
    EXPECT_EQ(serialLog.count("= timeout ="), faults.slowBlock > 0 ? 1 : 0);

    Db db;
    ASSERT_TRUE(db.Open(dir.filePath(QStringLiteral("VQ3500.mdb")))) << db.LastError().toStdString();
    EXPECT_EQ(StoredCount(db, "Select Count(*) As N From SnapShot"), SequenceTest::SampleSnapShots);
    // The readings as the memory holds them, and no other.
    QList<double> readings;
    for (DbRecordSet shots = db.OpenRecordset(QStringLiteral("Select Gas1val From SnapShot Order By Gas1val"));
         !shots.Eof(); shots.MoveNext())
        readings << shots.RealField(QStringLiteral("Gas1val"));
    EXPECT_EQ(readings, QList<double>({10.0, 11.0, 12.0}));
    EXPECT_EQ(StoredCount(db, "Select Count(*) As N From Power_Event"), SequenceTest::SamplePowerEvents);
    EXPECT_EQ(StoredCount(db, "Select Count(*) As N From Log_Head Where Types = 7 And SerialNo = ?",
                          {line.sim.serialNo}),
              1);
    EXPECT_EQ(StoredCount(db, "Select Count(*) As N From cLatestHist Where SerialNo = ?", {line.sim.serialNo}), 1);
}

TEST(ProgramRun, AutomaticModeOverAPseudoTerminalEndsWithTheDatabaseFilled)
{
    RunAutomaticModeOverPty({});
}

// A pseudo-terminal has no modem lines that could rise again: the given-up probes start over by
// themselves and the run completes. One probe a round: the round is given up after the first.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalConnectsAfterItsFirstProbesWentUnanswered)
{
    RunAutomaticModeOverPty({.lostProbes = 1, .settings = {"RETRY\t1"}});
}

// Another program has the terminal open while the program starts: the program cannot open it then and keeps
// trying; once the other lets it go the run completes as with no fault, without a restart.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalAnotherProgramHeldAtTheStartConnectsOnceItIsLetGo)
{
    RunAutomaticModeOverPty({.heldAtStart = true});
}

// Anyone may put a named pipe in place of the port's lock file: QSerialPort, handed the port, would open it and
// wait for good, the window never drawn, whatever came after. The program looks first: its start is not held,
// and once the pipe is removed the run completes as with no fault, without a restart.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalWithANamedPipeInPlaceOfItsLockFileConnectsOnceItIsRemoved)
{
    RunAutomaticModeOverPty({.pipeAtStart = true});
}

// The first snap-shot block answered after the time-out (2 s): it comes while the repeated download waits for
// block 0, and the answer to that request follows; neither is taken for the other.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalWithABlockAnsweredLateCopiesTheMemoryAsItIs)
{
    RunAutomaticModeOverPty({.slowBlock = 17, .settings = {"TIMEOUT\t2"}});
}

// The first snap-shot block answered twice, the copy a few milliseconds later, and before the answer to the
// next request at the latest: over the real serial transport it comes among the block's own bytes, before the
// next request or in that request's wait ahead of its answer, wherever the machine's pace puts it, cut
// wherever the line's reads cut it (the rigs deliver whole answers a tick apart). A used block in the place
// of a snap-shot block only makes the read of that area ask more blocks, and the blocks after it hold nothing,
// so wherever it comes the read asks every block the memory calls for: the image stored is the memory, and
// the run clears the logger as with no fault. (Let come later still, the copy could fill the wait of an
// area's first block and turn the read to that area's other half: the run then keeps the logger, as it
// must, since its blocks were chosen from bytes that were not the memory.)
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalWithABlockAnsweredTwiceClearsTheMemoryAsItIs)
{
    RunAutomaticModeOverPty({.twiceBlock = 17, .copyAfterMs = 3});
}

// Faults that only another read of the logger shows. The first snap-shot block's copy answers the next
// request, whose own answer never comes, on every ask: nothing is over, nothing times out, and every read in
// the download's order holds the copy in that block's place. The read the other way round gets the block's own
// bytes, so no two reads in opposite orders agree: nothing is stored and the logger is kept.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalKeepsALoggerWhoseBlockCopyFillsTheNextWaitOnEveryAsk)
{
    RunAutomaticModeOverPty(
        {.more = [](SimInstrument &sim) { sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0180", 10); },
         .moreHeldAnswers = 3,
         .loggerKept = true});
}

// Two snap shots fill block 0180; copies of the erased 01FF and 0181 fill its wait on every ask (the block asked
// before it in either order), so both reads hold it erased and agree. The block asked alone during the pause, after
// two blocks of other bytes, brings its own bytes: nothing is stored and the logger is kept.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalKeepsALoggerWhoseBlockBothReadsHoldErasedBringsItsLogsAlone)
{
    RunAutomaticModeOverPty({.more =
                                 [](SimInstrument &sim) {
                                     sim.setMemory(SampleMemory::LoggerImage(2, 4));
                                     sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,01FF", 100);
                                     sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0181", 100);
                                 },
                             .moreHeldAnswers = 4,
                             .loggerKept = true,
                             .notProven = "<<< Memory read not proven: reads made in opposite orders agree, but block "
                                          "0180, asked alone in step after two blocks of other bytes, brought bytes "
                                          "that are not the ones they agree on >>>"});
}

// A bit the line flips in the first snap shot's reading: the read the other way round gets the right bytes, a
// third read agrees with it, and the store holds the memory's logs as the memory holds them; the logger is
// cleared.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalStoresTheMemoryWhenTheLineFlippedABit)
{
    RunAutomaticModeOverPty(
        {.more = [](SimInstrument &sim) { sim.injectFault(SimInstrument::Fault::FlippedBit, "EP,R,0180", 1, 192); }});
}

// The gate's own serial-number question answered after the reply time-out (2 s), its resend answered: the
// clear goes on and the run completes as with no fault.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalClearsWhenTheGatesQuestionIsAnsweredLate)
{
    // The serial-number questions: the identity's, the one before the memory, the ones after each of its two
    // reads, the gate's.
    RunAutomaticModeOverPty(
        {.more = [](SimInstrument &sim) { sim.injectFault(SimInstrument::Fault::SlowAnswer, "IN,R,", 1, 2400, 4); },
         .moreHeldAnswers = 1,
         .settings = {"TIMEOUT\t2"}});
}

// The identity's serial-number question answered only right before the answer to the next question of it, the
// one before the memory: the resend at the reply time-out (2 s) is answered as usual, and so the identity read
// ends. The instrument's number is set anew as the resend comes, so the number shows which answer a read took:
// the one the identity's question still owes is no later read's, and the logs are stored under the number the
// identity read took, the logger cleared.
TEST(ProgramRun, AutomaticModeOverAPseudoTerminalTakesNoLateIdentityAnswerForALaterQuestion)
{
    RunAutomaticModeOverPty(
        {.more =
             [](SimInstrument &sim) {
                 sim.injectFault(SimInstrument::Fault::HeldForLaterAlike, "IN,R,", 1, 2);
                 QObject::connect(&sim, &SimInstrument::requestReceived, &sim,
                                  [&sim, asked = 0](const QByteArray &command) mutable {
                                      if (command == "IN,R," && ++asked == 2)
                                          sim.serialNo = QStringLiteral("VQ35-0005678");
                                  });
             },
         .moreHeldAnswers = 1,
         .settings = {"TIMEOUT\t2"}});
}

// The texts the screenshot tour saved beside its picture of the Log Browse page with a log of the kind;
// empty when there is none.
QStringList LogPageTexts(const QDir &shots, int kind)
{
    const QStringList names =
        shots.entryList({QStringLiteral("page3-log-*-%1.txt").arg(kind)}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return {};
    return QString::fromUtf8(ProgramOverPty::ReadWholeFile(shots.filePath(names.first())))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Where the tour of an edition saves its pictures and texts: below VQ3500_SCREENSHOTS when the tests
// run with it (to be looked at), else in the work folder.
QString ShotsFolder(const QString &folder, const QByteArray &locale)
{
    const QString kept = qEnvironmentVariable("VQ3500_SCREENSHOTS");
    const QString base = kept.isEmpty() ? folder : kept;
    return QDir(base).filePath(QStringLiteral("logbrowse-") + QString::fromLatin1(locale.left(2)));
}

// Runs the program's screenshot tour in the work folder until the tour is done.
void RunTour(const QString &folder, const QByteArray &locale)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VQ3500_PORTS"), QString());
    env.insert(QStringLiteral("TMPDIR"), folder);
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    const QString shots = ShotsFolder(folder, locale);
    QDir(shots).removeRecursively();
    env.insert(QStringLiteral("VQ3500_SCREENSHOTS"), shots);
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(folder);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The model switch: the Data page has power-event folders too.
    run.start(ShotsToolPath(), {QStringLiteral("-3500")});
    ASSERT_TRUE(run.waitForStarted(10000)) << run.errorString().toStdString();
    const QString done = QDir(shots).filePath(QStringLiteral("tour-done.txt"));
    const QDeadlineTimer deadline(120000);
    while (!QFileInfo::exists(done) && run.state() != QProcess::NotRunning && !deadline.hasExpired())
        run.waitForFinished(100);
    const bool toured = QFileInfo::exists(done);
    run.kill();
    run.waitForFinished(5000);
    ASSERT_TRUE(toured) << "the tour did not end; the program wrote:\n" << run.readAll().toStdString();
}

// One log of every kind opened from the Data page of the real program, as the store holds it
// (StoreRows::SeedEveryKind): caption, buttons, summary grid and the first and last table rows.
TEST(ProgramRun, EveryKindOfLogOpensOnTheLogBrowsePageInBothEditions)
{
    ASSERT_TRUE(QFileInfo(ShotsToolPath()).isExecutable()) << "tour not built: " << ShotsToolPath().toStdString();
    QTemporaryDir folder;
    const QDir dir(folder.path());
    MainWindowTestSupport::ResetProgramValues(folder.path());
    Globals::DatabasePath = dir.filePath(QStringLiteral("VQ3500.mdb"));
    Globals::DataFolder = dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(Globals::DatabasePath));
    StoreRows::SeedEveryKind();
    MainWindowTestSupport::WriteSettingsFile(folder.path(), {});

    RunTour(folder.path(), "en_US.UTF-8");
    QDir shots(ShotsFolder(folder.path(), "en_US.UTF-8"));
    const QString all = QStringLiteral("buttons\tcmdBrowse(0) cmdBrowse(2) cmdBrowse(3) cmdBrowse(4)");
    const struct {
        int kind;
        QStringList lines; // lines the texts hold, in this order
    } kinds[] = {
        {1,
         {"caption\tData View(Interval Trend)", all,
          "summary\tName|iv03093000_VQ-0001|iv03093000_VQ-0001|iv03093000_VQ-0001|iv03093000_VQ-0001",
          "summary\tMin|0 ppm|-----|-----|-----", "rows\t49", "table\t1|7/6/2009|5 ppm|-----|-----|-----",
          "table\t48|8/22/2009|12 ppm|-----|-----|-----"}},
        {9,
         {"caption\tData View(BarHole)", "buttons\tcmdBrowse(0) cmdBrowse(2) cmdBrowse(4)",
          "summary\t-----|-----|-----|-----|-----", "rows\t0"}},
        {2,
         {"caption\tData View(Alarm Trend)", all, "summary\tData Count|720|720|720|720", "rows\t721",
          "table\t1|7/6/2009|5 ppm|-----|-----|-----", "table\t720|6/25/2011|44 ppm|-----|-----|-----"}},
        {11,
         {"caption\tData View(SnapShot)", all, "summary\tSerial No.|VQ-0001", "rows\t3",
          "table\t1|5/3/2010 9:30:00 AM|12.5 ppm", "table\t||STEL"}},
        {3,
         {"caption\tData View(Calibration History)", all, "summary\tSerial No.|VQ-0002", "rows\t9",
          "table\t1|6/4/2010|Before|483 ppm|-----|-----|-----|-----",
          "table\t||After|500 ppm|-----|-----|-----|-----"}},
        {10,
         {"caption\tData View(BumpTest)", all, "rows\t4", "table\t1|6/7/2010|Test Result|95 ppm|-----|-----|-----|-----",
          "table\t||Judge|PASS|-----|-----|-----|-----"}},
        {5,
         {"caption\tData View(Alarm Events)", all, "summary\tLast Download|6/3/2010 9:30:00 AM", "rows\t13",
          "table\t1|6/8/2010 8:11:00 AM|CO|ALARM", "table\t12|6/8/2010 8:00:00 AM|CO|WARNING"}},
        {6, {"caption\tData View(Trouble Events)", all, "rows\t2", "table\t1|6/9/2010|Body|Fail(ALK.)"}},
        {7,
         {"caption\tData View(Power Events)", all, "rows\t4", "table\t1|6/10/2010 10:00:00 AM|OFF",
          "table\t3|6/10/2010 8:00:00 AM|OFF"}},
        {8, {"caption\tData View(Sensor Change History)", all, "summary\tSerial No.|VQ-0002", "rows\t1"}},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        const QStringList texts = LogPageTexts(shots, k.kind);
        ASSERT_FALSE(texts.isEmpty()) << "no log of the kind was opened";
        qsizetype at = 0;
        for (const QString &line : k.lines) {
            const qsizetype found = texts.indexOf(line, at);
            EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\nin:\n" << texts.join('\n').toStdString();
            at = found >= 0 ? found + 1 : at;
        }
        EXPECT_FALSE(shots.entryList({QStringLiteral("page3-log-*-%1.png").arg(k.kind)}).isEmpty());
    }

    // The Japanese edition: the same logs under its captions.
    RunTour(folder.path(), "ja_JP.UTF-8");
    shots.setPath(ShotsFolder(folder.path(), "ja_JP.UTF-8"));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString interval = QStringLiteral("caption\t") + modMain::LoadMessage(5151) + QLatin1Char('(') +
                             modMain::LoadMessage(5624) + QLatin1Char(')');
    const QString alarm = QStringLiteral("caption\t") + modMain::LoadMessage(5151) + QLatin1Char('(') +
                          modMain::LoadMessage(5625) + QLatin1Char(')');
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LogPageTexts(shots, 1).value(0), interval);
    EXPECT_EQ(LogPageTexts(shots, 2).value(0), alarm);
    EXPECT_TRUE(LogPageTexts(shots, 2).contains(QStringLiteral("rows\t721")));
    for (int kind : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_FALSE(LogPageTexts(shots, kind).isEmpty()) << kind;
}

} // namespace
