// The real program in the automatic mode with its clear on, over a pseudo-terminal, while another program of
// the user's account (a backup restoring the file, a sync tool, an editor; here the test's own process)
// writes over the image file VQ3500.DAT at one moment of the download. What the program stores, and what its
// clear checks the logger against, are the bytes its reads agreed on: the store ends holding the memory's
// logs and nothing else, and the logger is cleared, or kept where the file the clear checks was changed after
// the download wrote it.

#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ProgramOverPty.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Db.h"
#include "testsupport/QtPrinters.h"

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
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace
{

// How the image file is written over.
enum class Overwrite {
    // In place, one bit flipped in the first snap shot's reading (page 0 of block 0180, its reading at byte
    // 192)
    // and one in the first power event's state (block 0000, byte 8).
    BitsFlipped,
    // Truncated and written whole with pseudo-random junk, the blocks no read asks included.
    RewrittenWhole,
};

// A memory's worth of pseudo-random bytes, the same on every run.
QByteArray Junk()
{
    QByteArray junk(SimInstrument::MemorySize, '\0');
    quint32 state = 20240506;
    for (char &byte : junk) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 16);
    }
    return junk;
}

// Empty when the file was written over, else why not.
QString WriteOver(const QString &path, Overwrite how)
{
    QFile file(path);
    if (how == Overwrite::RewrittenWhole) {
        const QByteArray junk = Junk();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(junk) != junk.size())
            return file.errorString();
        return {};
    }
    if (!file.open(QIODevice::ReadWrite) || file.size() != SimInstrument::MemorySize)
        return QStringLiteral("%1 (%2 bytes)").arg(file.errorString()).arg(file.size());
    for (const qint64 at : {qint64(0x30000 + 192), qint64(8)}) {
        char byte = 0;
        if (!file.seek(at) || !file.getChar(&byte) || !file.seek(at) || !file.putChar(char(byte ^ 0x01)))
            return file.errorString();
    }
    return {};
}

// One automatic run of the program on the sample memory, in a fresh work folder, and what the test does at
// its moments: each hook is called once, from this process's event loop while the instrument answers from it.
class AutomaticRun
{
  public:
    AutomaticRun()
    {
        QObject::connect(&line.sim, &SimInstrument::requestReceived, [this](const QByteArray &command) {
            for (RequestHook &hook : m_requestHooks) {
                if (hook.then && command.startsWith(hook.prefix) && --hook.nth == 0)
                    std::exchange(hook.then, nullptr)();
            }
        });
    }

    QString Path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // When the instrument hears the nth request (from 1) that starts with `prefix`, before it answers.
    void OnRequest(const QByteArray &prefix, int nth, std::function<void()> then)
    {
        m_requestHooks.push_back({prefix, nth, std::move(then)});
    }
    // When the serial log first holds `text`.
    void OnSerialLog(const QByteArray &text, std::function<void()> then)
    {
        m_serialHooks.push_back({text, std::move(then)});
    }

    // Runs the program until the instrument hears its power off, the run's last command: the store and the
    // clear are done with by then. False, with what the program wrote, when it ended before or the bound
    // passed.
    bool RunToThePowerOff(QString *failure)
    {
        // Automatic download and clear; the program stays open after the run, as a user keeps it. The clear's
        // polls a tick apart: with no Delay they would come 30 s apart on the system's clock.
        MainWindowTestSupport::WriteSettingsFile(folder.path(), {"AUTO LOAD MODE\tTrue\tTrue\tFalse", "DELAY\t1"});
        ProgramOverPty::StartProgram(m_run, ProgramOverPty::ProgramPath(), folder.path(), line.pty);
        if (!m_run.waitForStarted(10000)) {
            *failure = m_run.errorString();
            return false;
        }
        // The loop sleeps until an event comes (the instrument's line, the program's end); the timer wakes it
        // to look at the serial log and the bound, a failure bound only.
        const QDeadlineTimer deadline(120000);
        QTimer wake;
        wake.start(5);
        const auto poweredOff = [this] { return line.sim.requests().contains("RO,W,"); };
        while (!poweredOff() && m_run.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            RunSerialHooks();
        }
        const bool done = poweredOff();
        m_run.kill();
        m_run.waitForFinished(5000);
        if (!done)
            *failure = QStringLiteral("the run did not reach the power off; the program wrote:\n") +
                       QString::fromLocal8Bit(m_run.readAll());
        return done;
    }

    ProgramOverPty::SampleOnPty line;
    QTemporaryDir folder;

  private:
    struct RequestHook {
        QByteArray prefix;
        int nth;
        std::function<void()> then;
    };
    struct SerialHook {
        QByteArray text;
        std::function<void()> then;
    };

    void RunSerialHooks()
    {
        if (std::none_of(m_serialHooks.begin(), m_serialHooks.end(),
                         [](const SerialHook &h) { return h.then; }))
            return;
        const QByteArray serialLog = ProgramOverPty::ReadWholeFile(Path(QStringLiteral("SerialLog.log")));
        for (SerialHook &hook : m_serialHooks) {
            if (hook.then && serialLog.contains(hook.text))
                std::exchange(hook.then, nullptr)();
        }
    }

    QProcess m_run;
    std::vector<RequestHook> m_requestHooks;
    std::vector<SerialHook> m_serialHooks;
};

struct Moment {
    const char *name;
    // Arranges `writeOver` to run at the moment.
    std::function<void(AutomaticRun &, std::function<void()> writeOver)> at;
    // Cleared, or kept: the file the clear checks is not the one the download wrote.
    bool loggerCleared;
};

void PrintTo(const Moment &moment, std::ostream *out)
{
    *out << moment.name;
}

void PrintTo(Overwrite how, std::ostream *out)
{
    *out << (how == Overwrite::BitsFlipped ? "BitsFlipped" : "RewrittenWhole");
}

// The serial-number questions of the run, in order: the identity's, the one before the memory, the one after
// its first read, one after the pass (during the pause) of the blocks the first read cannot prove by itself, the
// one after the read that proves it, the clear's own right before its command.
constexpr int QuestionAfterTheFirstRead = 3;
constexpr int QuestionAfterTheProof = 5;
const int QuestionBeforeTheClear = 6;

const Moment Moments[] = {
    // Blocks 0000 to 0003 in, the snap shots still to come.
    {"DuringTheFirstRead",
     [](AutomaticRun &run, std::function<void()> writeOver) {
         run.OnRequest("EP,R,", 5, std::move(writeOver));
     },
     true},
    // Before the pause that precedes the proof's read.
    {"BetweenTheReads",
     [](AutomaticRun &run, std::function<void()> writeOver) {
         run.OnRequest("IN,R,", QuestionAfterTheFirstRead, std::move(writeOver));
     },
     true},
    // Once the file is written with the image proven: the store is held (as a backup tool holds it) from the
    // proof on, and the file is written over while the snap shots wait for the store, the power events not
    // yet
    // decoded.
    {"DuringTheStore",
     [](AutomaticRun &run, std::function<void()> writeOver) {
         const auto holder = std::make_shared<Db>();
         run.OnRequest("IN,R,", QuestionAfterTheProof, [&run, holder] {
             ASSERT_TRUE(holder->Open(run.Path(QStringLiteral("VQ3500.mdb"))) &&
                         holder->BeginExclusiveTrans())
                 << holder->LastError().toStdString();
         });
         run.OnSerialLog("Snap Shot start", [holder, writeOver = std::move(writeOver)] {
             EXPECT_EQ(holder->OpenRecordset(QStringLiteral("Select Count(*) As N From SnapShot"))
                           .IntField(QStringLiteral("N"), -1),
                       0)
                 << "written over before the snap shots were stored";
             writeOver();
             holder->Close();
         });
     },
     false},
    // The clear found the file as the download wrote it, then asked the serial number: the file is written over
    // as the instrument hears that question, and checked once more once it has answered, right before the
    // erase.
    {"DuringTheClearsQuestion",
     [](AutomaticRun &run, std::function<void()> writeOver) {
         run.OnRequest("IN,R,", QuestionBeforeTheClear, std::move(writeOver));
     },
     false},
};

class ImageWrittenOverRun : public ::testing::TestWithParam<std::tuple<Moment, Overwrite>>
{
};

} // namespace

TEST_P(ImageWrittenOverRun, TheStoreHoldsTheMemorysLogs)
{
    const auto &[moment, how] = GetParam();
    const QString program = ProgramOverPty::ProgramPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "program not built: " << program.toStdString();
    AutomaticRun run;
    ASSERT_TRUE(run.line.start()) << run.line.pty.errorString().toStdString();
    const QString image = run.Path(QStringLiteral("VQ3500.DAT"));
    bool written = false;
    moment.at(run, [&image, how, &written] {
        const QString failure = WriteOver(image, how);
        EXPECT_TRUE(failure.isEmpty()) << "the image file was not written over: " << failure.toStdString();
        written = failure.isEmpty();
    });

    QString failure;
    ASSERT_TRUE(run.RunToThePowerOff(&failure)) << failure.toStdString();
    ASSERT_TRUE(written) << "the moment never came";

    const QString store = run.Path(QStringLiteral("VQ3500.mdb"));
    EXPECT_EQ(SequenceTest::StoredLogs(store), SequenceTest::SampleLogs)
        << SequenceTest::StoredLogs(store).join(QStringLiteral(" | ")).toStdString();
    // Nothing else: the three snap shots are a log each, the power events one log.
    Db db;
    ASSERT_TRUE(db.Open(store)) << db.LastError().toStdString();
    QStringList logs;
    for (DbRecordSet heads = db.OpenRecordset(
             QStringLiteral("Select Types, Count(*) As N From Log_Head Group By Types Order By Types"));
         !heads.Eof(); heads.MoveNext())
        logs << QStringLiteral("%1: %2")
                    .arg(heads.IntField(QStringLiteral("Types")))
                    .arg(heads.IntField(QStringLiteral("N"), -1));
    EXPECT_EQ(logs, QStringList({"7: 1", "11: 3"}));
    const QList<QByteArray> requests = run.line.sim.requests();
    // Block 0181, a snap shot's, asked by each read and once alone by the pass during the pause: two reads.
    EXPECT_EQ(requests.count("EP,R,0181"), 3) << "two reads, alike";

    if (moment.loggerCleared) {
        EXPECT_TRUE(requests.contains("XC,W,"));
        EXPECT_TRUE(run.line.sim.memory() == QByteArray(SimInstrument::MemorySize, char(0xFF)))
            << "the logger cleared";
        return;
    }
    EXPECT_FALSE(requests.contains("XC,W,")) << "no erase";
    EXPECT_TRUE(run.line.sim.memory() == run.line.memory) << "the logger kept";
    const QByteArray refusal =
        QStringLiteral("<<< The logger was not cleared: the memory image %1 that its download "
                       "saved cannot be checked against (the file was changed since the "
                       "download), so nothing was sent to it. Download it again, then clear "
                       "it. >>>")
            .arg(QDir::toNativeSeparators(image))
            .toUtf8();
    const QByteArray serialLog = ProgramOverPty::ReadWholeFile(run.Path(QStringLiteral("SerialLog.log")));
    EXPECT_TRUE(serialLog.contains(refusal)) << serialLog.right(3000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Moments, ImageWrittenOverRun,
                         ::testing::Combine(::testing::ValuesIn(Moments),
                                            ::testing::Values(Overwrite::BitsFlipped,
                                                              Overwrite::RewrittenWhole)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + '_' +
                                    ::testing::PrintToString(std::get<1>(info.param));
                         });
