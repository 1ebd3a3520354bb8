// A serial port that goes away under the program (the adapter pulled out; here the other side of a
// pseudo-terminal closed), while idle and in the middle of a memory download: it is noticed once, the
// port is closed, the window says so, and plugging the adapter in again works without a restart. A port
// that does not open at the start is looked for in the same way.
// Each case runs three times: the program's own modem-line poll runs on a clock of its own, so it may
// come right before the adapter goes (the pseudo-terminal refuses it), or after it and before the
// program reads the hang-up (the request then fails on a device that is gone); the loss reads the same
// as without it, never as a line error.

#include "testsupport/LinkAccessForTests.h"
#include "testsupport/shell/SequenceTestRig.h"
#include "testsupport/shell/ScreenshotTour.h"

#include "core/Globals.h"
#include "link/PortLockFile.h"
#include "link/SerialPortTransport.h"
#include "link/uclTnif.h"
#include "link/frmUpload.h"
#include "testsupport/PtyPort.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/Lamp.h"
#include "testsupport/QtPrinters.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SequenceTest;

namespace
{

const QColor LampRed{254, 0, 0};
const QColor LampGreen{0, 255, 0};
const QColor LampGrey{160, 160, 160};
constexpr const char *DeviceLine = "Device Control Memory Error.";

// Where the program's modem-line poll falls.
enum class Poll { None, RightBefore, BeforeTheHangUpIsRead };

class PortLoss : public ::testing::TestWithParam<Poll>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        QObject::connect(&Link(), &uclTnif::LookForPort, &Link(), [this] { ++looks; });
        ASSERT_TRUE(r.Connect());
    }
    uclTnif &Link() { return r.w->uclTN5105(); }
    DownloadPage *Page() { return r.w->downloadPage(); }
    void Click(int index) { Page()->cmdDown[index]->click(); }
    void PullOut()
    {
        if (GetParam() == Poll::RightBefore)
            LinkAccessForTests::Serial(Link()).pollModemLines();
        r.Unplug();
        if (GetParam() == Poll::BeforeTheHangUpIsRead)
            LinkAccessForTests::Serial(Link()).pollModemLines();
    }

    // Runs until the program has looked for the port `n` more times: the loss is over and the
    // program goes on at its probe period, not at once and not in a loop.
    bool RunLooks(int n)
    {
        const int target = looks + n;
        return Rig::RunUntil([&] { return looks >= target; });
    }

    void ExpectLossShown()
    {
        EXPECT_FALSE(Link().PortOpen());
        EXPECT_FALSE(Link().Connected());
        EXPECT_EQ(r.SerialCount(DeviceLine), 1) << "the line is logged once";
        EXPECT_EQ(r.SerialCount("Receive Buffer Over Flow."), 0) << "a port that went away is no line error";
        EXPECT_EQ(r.SerialCount("Send Buffer Over Flow."), 0) << "a port that went away is no line error";
        EXPECT_EQ(r.InfoTexts().count(Rig::Text(9200)), 1);
        ExpectInfoInOrder(r, {{9200, Red}});
        EXPECT_EQ(Page()->shpStatus[0]->BackColor(), LampRed);
        EXPECT_EQ(Page()->shpStatus[1]->BackColor(), LampGrey);
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(Page()->cmdDown[i]->isEnabled()) << i;
    }

    // Plugged in again, the same adapter is found and the instrument connects as at start.
    void ExpectReplugConnects()
    {
        ASSERT_TRUE(r.Replug());
        ASSERT_TRUE(Rig::RunUntil([&] { return Link().Connected() && Page()->cmdDown[0]->isEnabled(); }));
        ExpectInfoInOrder(r, {{9200, Red}, {9201, Green}});
        EXPECT_EQ(Page()->shpStatus[0]->BackColor(), LampGreen);
        EXPECT_EQ(Page()->shpStatus[1]->BackColor(), LampGreen);
        ASSERT_FALSE(r.InfoLines().isEmpty());
        EXPECT_EQ(r.InfoLines().last().text, "VQ-3500 ...Connection Successful.");
        EXPECT_EQ(r.SerialCount(DeviceLine), 1);
        r.sim.clearLog();
        Click(0);
        ExpectSampleStored(r);
    }

    Rig r{{false, false, false}, Rig::Line::Pty};
    int looks = 0;
};

TEST_P(PortLoss, WhileIdleIsNoticedOnceAndTheProgramLooksForThePortAgain)
{
    PullOut();
    ASSERT_TRUE(RunLooks(3));
    ExpectLossShown();
    EXPECT_EQ(r.InfoTexts().count(Rig::Text(9201)), 0);
    ExpectReplugConnects();
}

TEST_P(PortLoss, InTheMiddleOfAMemoryDownloadFailsItOnce)
{
    r.OnRequest("EP,R,", 3, [this] { PullOut(); });
    Click(2);
    EXPECT_LT(r.RequestCount("EP,R,"), 6) << "no block is requested of a port that is gone";
    ExpectInfoInOrder(r, {{5465, Green}, {9200, Red}, {5466, Red}});
    EXPECT_EQ(r.w->progressWindow().BusyState(), 0);
    EXPECT_FALSE(r.w->progressWindow().IsLoaded());
    ASSERT_TRUE(RunLooks(3));
    ExpectLossShown();
    // No runaway: a handful of lines, not thousands.
    EXPECT_LT(r.SerialLines().size(), 400);
    ExpectReplugConnects();
}

INSTANTIATE_TEST_SUITE_P(PulledOut, PortLoss,
                         ::testing::Values(Poll::None, Poll::RightBefore, Poll::BeforeTheHangUpIsRead),
                         [](const ::testing::TestParamInfo<Poll> &info) {
                             switch (info.param) {
                             case Poll::None:
                                 return std::string("AtOnce");
                             case Poll::RightBefore:
                                 return std::string("RightAfterAModemLinePoll");
                             case Poll::BeforeTheHangUpIsRead:
                                 return std::string("WithAModemLinePollBeforeTheHangUpIsRead");
                             }
                             return std::string();
                         });

// What keeps the port from opening when the program starts.
enum class Closed { HeldByAnotherProgram, NotThereYet };

// The port the program finds does not open at the start: the window says why, with the system's reason, and
// the program looks for it at the probe period, as for a port that went away. Once another program lets it
// go, or the adapter is plugged in, it opens and the instrument connects without a restart.
class PortAtStart : public ::testing::TestWithParam<Closed>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        QObject::connect(&Link(), &uclTnif::LookForPort, &Link(), [this] { ++looks; });
    }
    uclTnif &Link() { return r.w->uclTN5105(); }
    DownloadPage *Page() { return r.w->downloadPage(); }

    // Before the load: another program has the terminal open (by its own path, not the link the program
    // finds), or the adapter is not plugged in.
    void KeepClosed()
    {
        if (GetParam() == Closed::NotThereYet) {
            r.Unplug();
            return;
        }
        holder.setPortName(r.pty->slavePath());
        holderOpened = holder.open();
    }
    bool LetOpen()
    {
        if (GetParam() == Closed::NotThereYet)
            return r.Replug();
        holder.close();
        return true;
    }
    QString Reason() const
    {
        // The holder is this test program, by its lock file in the system's lock folder.
        return GetParam() == Closed::NotThereYet
                   ? QStringLiteral("No such file or directory")
                   : QStringLiteral("the program vq_download_tests (process %1) has it locked by its lock file "
                                    "/run/lock/LCK..pts_%2")
                         .arg(::getpid())
                         .arg(r.pty->slavePath().section(QLatin1Char('/'), -1));
    }

    // Declared before the rig: its load opens the port while the holder holds it.
    SerialPortTransport holder;
    bool holderOpened = false;
    Rig r{{false, false, false}, Rig::Line::Pty, {}, [this](frmMain &) { KeepClosed(); }};
    int looks = 0;
};

TEST_P(PortAtStart, IsSaidWithItsReasonAndOpensWithoutARestartOnceItCan)
{
    if (GetParam() == Closed::HeldByAnotherProgram) {
        ASSERT_TRUE(holderOpened);
    }
    const QList<InfoLine> lines = r.InfoLines();
    const auto said =
        std::find_if(lines.begin(), lines.end(), [](const InfoLine &l) { return l.text == Rig::Text(9220); });
    ASSERT_NE(said, lines.end()) << Dump(lines).toStdString();
    // The program looks on: nothing asks for a restart.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const InfoLine &l) { return l.text == Rig::Text(5371); }),
              0)
        << Dump(lines).toStdString();
    EXPECT_EQ(said->colour, Red);
    ASSERT_NE(said + 1, lines.end()) << Dump(lines).toStdString();
    EXPECT_EQ((said + 1)->text, "The port " + r.portLink + " cannot be opened: " + Reason() + ". It is tried again until it opens.");
    EXPECT_EQ((said + 1)->colour, Red);
    EXPECT_EQ(Page()->shpStatus[0]->BackColor(), LampRed);
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("port-closed-at-start"));

    // Looked for at the probe period while it stays closed, nothing sent.
    r.sim.powerOn();
    const int target = looks + 3;
    ASSERT_TRUE(Rig::RunUntil([&] { return looks >= target; }));
    EXPECT_FALSE(Link().PortOpen());
    EXPECT_TRUE(r.Requests().isEmpty());

    ASSERT_TRUE(LetOpen());
    ASSERT_TRUE(Rig::RunUntil([&] { return Link().Connected() && Page()->cmdDown[0]->isEnabled(); }));
    ExpectInfoInOrder(r, {{9220, Red}, {9201, Green}});
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text, "VQ-3500 ...Connection Successful.");
    EXPECT_EQ(Page()->shpStatus[0]->BackColor(), LampGreen);
    EXPECT_EQ(Page()->shpStatus[1]->BackColor(), LampGreen);
    ASSERT_FALSE(r.Requests().isEmpty());
    EXPECT_EQ(r.Requests().first(), "RC,R,");
}

INSTANTIATE_TEST_SUITE_P(Closed, PortAtStart, ::testing::Values(Closed::HeldByAnotherProgram, Closed::NotThereYet),
                         [](const ::testing::TestParamInfo<Closed> &info) {
                             return std::string(info.param == Closed::HeldByAnotherProgram ? "HeldByAnotherProgram"
                                                                                            : "NotThereYet");
                         });

} // namespace

namespace
{

// The account running the tests: the lock files the tests and QSerialPort make are its.
QString RunningAccount()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

// The reason on the page follows what keeps the port closed while the program looks for it: each new reason
// is said once, when it first holds, and the port opens once nothing keeps it closed.
class PortReason : public ::testing::Test
{
  protected:
    uclTnif &Link() { return r.w->uclTN5105(); }
    QString Said(const QString &reason) const
    {
        return "The port " + r.portLink + " cannot be opened: " + reason + ". It is tried again until it opens.";
    }
    int CountOf(const QString &text) const { return int(r.InfoTexts().count(text)); }
    bool RunLooks(int n)
    {
        const int target = looks + n;
        return Rig::RunUntil([&] { return looks >= target; });
    }
    // The lock file QSerialPort keeps for the holder, in the system's lock folder.
    QString LockPath() const
    {
        return QStringLiteral("/run/lock/LCK..pts_%1").arg(r.pty->slavePath().section(QLatin1Char('/'), -1));
    }

    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        QObject::connect(&Link(), &uclTnif::LookForPort, &Link(), [this] { ++looks; });
    }

    // Whether the holder's process runs, as the program asks the system: the holder is this test program,
    // which cannot end, so its end is told. QSerialPort still sees it run and keeps refusing the port.
    bool holderEnded = false;
    const PortLockFile::Override places{[this] {
        PortLockFile::Places p = PortLockFile::System();
        const auto runs = p.runs;
        p.runs = [this, runs](qint64 process) { return !(holderEnded && process == ::getpid()) && runs(process); };
        return p;
    }()};
    SerialPortTransport holder;
    bool holderOpened = false;
    Rig r{{false, false, false}, Rig::Line::Pty, {}, [this](frmMain &) {
              holder.setPortName(r.pty->slavePath());
              holderOpened = holder.open();
          }};
    int looks = 0;
};

TEST_F(PortReason, IsSaidAgainWhenTheHolderEndsAndLeavesItsLockFile)
{
    ASSERT_TRUE(holderOpened);
    const QString held = Said(QStringLiteral("the program vq_download_tests (process %1) has it locked by its lock "
                                             "file %2")
                                  .arg(::getpid())
                                  .arg(LockPath()));
    ASSERT_EQ(CountOf(held), 1) << Dump(r.InfoLines()).toStdString();
    ASSERT_TRUE(RunLooks(3));
    EXPECT_EQ(CountOf(held), 1) << "said once while it holds";

    holderEnded = true;
    ASSERT_TRUE(RunLooks(3));
    const QString left = Said(QStringLiteral("its lock file %1 belongs to %2 and names the process %3, which no longer "
                                             "runs: remove that file (rm %1)")
                                  .arg(LockPath(), RunningAccount())
                                  .arg(::getpid()));
    EXPECT_EQ(CountOf(left), 1) << Dump(r.InfoLines()).toStdString();
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text, left) << "the page's last word is the reason that holds now";
    EXPECT_EQ(r.InfoLines().last().colour, Red);
    EXPECT_FALSE(Link().PortOpen());
}

// A named pipe in place of the port's lock file, in a lock folder of the test's own: the program's start
// is not held (QSerialPort would wait on the pipe for good), the pipe is said, and the port opens and the
// instrument connects once it is removed.
class PortLockPipe : public ::testing::Test
{
  protected:
    uclTnif &Link() { return r.w->uclTN5105(); }
    QString PipePath() const { return folder.path() + QStringLiteral("/LCK..pts_") + pts; }

    QTemporaryDir folder;
    QString pts;
    const PortLockFile::Override places{[this] {
        PortLockFile::Places p = PortLockFile::System();
        p.folders = {folder.path()};
        return p;
    }()};
    bool placed = false;
    Rig r{{false, false, false}, Rig::Line::Pty, {}, [this](frmMain &) {
              pts = QFileInfo(r.pty->slavePath()).canonicalFilePath().section(QLatin1Char('/'), -1);
              placed = ::mkfifo(QFile::encodeName(PipePath()).constData(), 0644) == 0;
          }};
};

TEST_F(PortLockPipe, IsSaidAndThePortOpensOnceItIsRemoved)
{
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(placed);
    const QString said = "The port " + r.portLink + " cannot be opened: a named pipe stands in place of its lock file " +
                         PipePath() + " (it belongs to " + RunningAccount() +
                         "): the port is not opened while it does; remove it (rm " + PipePath() +
                         "). It is tried again until it opens.";
    EXPECT_EQ(r.InfoTexts().count(said), 1) << Dump(r.InfoLines()).toStdString();
    EXPECT_FALSE(Link().PortOpen());

    r.sim.powerOn();
    ASSERT_EQ(::unlink(QFile::encodeName(PipePath()).constData()), 0);
    ASSERT_TRUE(Rig::RunUntil([&] { return Link().Connected(); }));
    ExpectInfoInOrder(r, {{9220, Red}, {9201, Green}});
}

// A port that went away is said once by its loss; plugged in again with a named pipe in place of its lock file
// (a lock folder of the test's own), it is there but does not open, and that reason is said; once the pipe is
// removed the instrument connects.
class PortBackWithAPipe : public ::testing::Test
{
  protected:
    uclTnif &Link() { return r.w->uclTN5105(); }

    QTemporaryDir folder;
    const PortLockFile::Override places{[this] {
        PortLockFile::Places p = PortLockFile::System();
        p.folders = {folder.path()};
        return p;
    }()};
    Rig r{{false, false, false}, Rig::Line::Pty};
    int looks = 0;
};

TEST_F(PortBackWithAPipe, IsSaidOnceThePortIsThereAndOpensOnceThePipeIsRemoved)
{
    ASSERT_TRUE(r.started);
    QObject::connect(&Link(), &uclTnif::LookForPort, &Link(), [this] { ++looks; });
    ASSERT_TRUE(r.Connect());
    r.Unplug();
    ASSERT_TRUE(Rig::RunUntil([&] { return looks >= 2; }));
    ExpectInfoInOrder(r, {{9200, Red}});
    const int linesWhileGone = int(r.InfoLines().size());

    ASSERT_TRUE(r.Replug());
    const QString device = QFileInfo(r.portLink).canonicalFilePath();
    const QString pipe = folder.path() + QStringLiteral("/LCK..pts_") + device.section(QLatin1Char('/'), -1);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const int target = looks + 3;
    ASSERT_TRUE(Rig::RunUntil([&] { return looks >= target; }));
    const QString said = "The port " + r.portLink + " cannot be opened: a named pipe stands in place of its lock file " +
                         pipe + " (it belongs to " + RunningAccount() + "): the port is not opened while it does; " +
                         "remove it (rm " + pipe + "). It is tried again until it opens.";
    EXPECT_EQ(r.InfoTexts().count(said), 1) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(int(r.InfoLines().size()), linesWhileGone + 1) << "nothing was said while it was gone but its loss";
    EXPECT_FALSE(Link().PortOpen());

    ASSERT_EQ(::unlink(QFile::encodeName(pipe).constData()), 0);
    ASSERT_TRUE(Rig::RunUntil([&] { return Link().Connected(); }));
    ExpectInfoInOrder(r, {{9200, Red}, {9201, Green}});
}

} // namespace
