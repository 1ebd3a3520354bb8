// The whole program over a pseudo-terminal, its store one SQLite may only read (the write version 3 in its
// header): the automatic run asks nothing of the logger's memory, changes nothing of the store, says why in
// the serial log and still switches the instrument off.

#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ProgramOverPty.h"

#include "core/DatabaseSchema.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

TEST(ProgramRun, AutomaticModeOverAPseudoTerminalAsksNothingOfTheMemoryForAStoreOfWriteVersion3)
{
    const QString program = ProgramOverPty::ProgramPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "program not built: " << program.toStdString();
    ProgramOverPty::SampleOnPty line;
    ASSERT_TRUE(line.start()) << line.pty.errorString().toStdString();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    const QString store = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(store));
    QByteArray before;
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(18)); // the header's write version
        ASSERT_EQ(file.write("\x03", 1), 1);
        ASSERT_TRUE(file.seek(0));
        before = file.readAll();
    }
    MainWindowTestSupport::WriteSettingsFile(folder.path(), {"AUTO LOAD MODE\tTrue\tTrue\tTrue", "DELAY\t1"});

    QProcess run;
    ProgramOverPty::StartProgram(run, program, folder.path(), line.pty);
    ASSERT_TRUE(run.waitForStarted(10000)) << run.errorString().toStdString();
    // The instrument answers from this process: its events run until the run's power off was asked and the
    // run said it failed. Its refusal comes before both, and nothing after them reads the memory.
    const QString serialLog = dir.filePath(QStringLiteral("SerialLog.log"));
    const auto over = [&] {
        return line.sim.requests().contains("RO,W,") &&
               ProgramOverPty::ReadWholeFile(serialLog).contains("---Automatic Mode Failed Finished---");
    };
    const QDeadlineTimer deadline(120000);
    QTimer wake;
    wake.start(5);
    while (run.state() != QProcess::NotRunning && !deadline.hasExpired() && !over())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const bool ended = over();
    run.kill();
    run.waitForFinished(5000);
    ASSERT_TRUE(ended) << "the run did not switch the instrument off and end; the program wrote:\n"
                       << run.readAll().toStdString();

    const QList<QByteArray> requests = line.sim.requests();
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end(), [](const QByteArray &request) {
        return request.startsWith("EP,R,");
    })) << "a memory block was asked";
    EXPECT_FALSE(requests.contains("XC,W,")) << "no erase";
    EXPECT_FALSE(line.sim.powered());
    EXPECT_EQ(line.sim.memory(), line.memory) << "the logger keeps its memory";
    EXPECT_TRUE(ProgramOverPty::ReadWholeFile(store) == before) << "the store keeps its bytes";
    const QByteArray log = ProgramOverPty::ReadWholeFile(serialLog);
    const QByteArray said = "<<< The memory of the instrument was not read, since the database " +
                            QFile::encodeName(store) +
                            " may only be read and could store none of its logs: its header gives the write "
                            "version 3, which the SQLite "
                            "of this program does not write (it writes versions 1 and 2), so SQLite opens it "
                            "to be read only. Put back "
                            "a copy of the database you trust that this program wrote, or have the program "
                            "that wrote it save it in "
                            "version 1 or 2. Nothing was asked of the logger, which keeps its logs. >>>";
    EXPECT_EQ(log.count(said), 1) << log.right(3000).toStdString();
}

} // namespace
