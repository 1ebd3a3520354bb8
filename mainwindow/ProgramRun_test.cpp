// The whole program as a user starts it, in a fresh folder, over a pseudo-terminal and the real serial
// transport: with the automatic mode switched on in its settings file it downloads, stores, clears and
// switches off the simulated instrument, then ends by itself.

#include "mainwindow/SequenceTestRig.h"

#include "core/Db.h"
#include "records/ImageAreas.h"
#include "testsupport/PtyPort.h"
#include "testsupport/QtPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The program beside the tests in the build tree (or where VQ3500_PROGRAM says).
QString ProgramPath()
{
    const QByteArray given = qgetenv("VQ3500_PROGRAM");
    if (!given.isEmpty())
        return QString::fromLocal8Bit(given);
#ifdef VQ3500_PROGRAM_PATH
    return QStringLiteral(VQ3500_PROGRAM_PATH);
#else
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/vq3500"));
#endif
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 Count(Db &db, const QString &sql, const QVariantList &values = {})
{
    return db.OpenRecordset(sql, values).IntField(QStringLiteral("N"), -1);
}

TEST(ProgramRun, AutomaticModeOverAPseudoTerminalEndsWithTheDatabaseFilled)
{
    const QString program = ProgramPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "program not built: " << program.toStdString();

    PtyPort pty;
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    SimInstrument sim;
    const QByteArray memory = SequenceTest::SampleImage();
    sim.setMemory(memory);
    sim.attach(&pty);
    sim.powerOn();

    QTemporaryDir folder;
    // Automatic download, clear and termination; a short pause between the clear's polls.
    MainWindowTestSupport::WriteSettingsFile(folder.path(), {"AUTO LOAD MODE\tTrue\tTrue\tTrue", "DELAY\t5"});

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VQ3500_PORTS"), pty.slavePath());
    // The running-copy mark lies in the temporary folder: a copy a user runs does not block this one.
    env.insert(QStringLiteral("TMPDIR"), folder.path());
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(folder.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, {});
    ASSERT_TRUE(run.waitForStarted(10000)) << run.errorString().toStdString();

    // The instrument answers from this process: keep its event loop running until the program ends.
    const QDeadlineTimer deadline(120000);
    while (run.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (run.state() != QProcess::NotRunning) {
        run.kill();
        run.waitForFinished(5000);
        FAIL() << "the program did not end by itself; it wrote:\n" << run.readAll().toStdString();
    }
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();

    // The instrument was read, downloaded, cleared and switched off.
    ASSERT_FALSE(sim.requests().isEmpty()) << "the instrument heard nothing";
    EXPECT_EQ(sim.requests().first(), "RC,R,");
    EXPECT_TRUE(sim.requests().contains("XC,W,"));
    EXPECT_EQ(sim.requests().last(), "RO,W,");
    EXPECT_FALSE(sim.powered());
    EXPECT_EQ(sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF)));

    const QDir dir(folder.path());
    const QByteArray image = Read(dir.filePath(QStringLiteral("VQ3500.DAT")));
    ASSERT_EQ(image.size(), memory.size());
    for (const ImageArea::Range area : {ImageArea::PowerEvents, ImageArea::SnapShots}) {
        const qint64 n = area.last - area.first + 1;
        EXPECT_TRUE(image.mid(area.first, n) == memory.mid(area.first, n)) << area.first;
    }
    EXPECT_TRUE(Read(dir.filePath(QStringLiteral("SerialLog.log")))
                    .contains("---Automatic Mode Camplate Finished---"));

    Db db;
    ASSERT_TRUE(db.Open(dir.filePath(QStringLiteral("VQ3500.mdb")))) << db.LastError().toStdString();
    EXPECT_EQ(Count(db, "Select Count(*) As N From SnapShot"), SequenceTest::SampleSnapShots);
    EXPECT_EQ(Count(db, "Select Count(*) As N From Power_Event"), SequenceTest::SamplePowerEvents);
    EXPECT_EQ(
        Count(db, "Select Count(*) As N From Log_Head Where Types = 7 And SerialNo = ?", {sim.serialNo}), 1);
    EXPECT_EQ(Count(db, "Select Count(*) As N From cLatestHist Where SerialNo = ?", {sim.serialNo}), 1);
}

} // namespace
