// The serial transport on a pseudo-terminal whose other side closes, as a USB adapter pulled out: the
// device is hung up and every read finds nothing. That is the port's loss, reported once, whatever
// call the program made just before. And a port that does not open says why, in the system's words.

#include "link/SerialPortTransport.h"

#include "testsupport/PtyPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <unistd.h>

namespace
{
// The last thing the program asked of the port before it went.
enum class LastCall { Open, ModemLines };

class SerialPortHangUp : public ::testing::TestWithParam<LastCall>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
        transport.setPortName(pty.slavePath());
        ASSERT_TRUE(transport.open());
        QObject::connect(&transport, &PortTransport::lost, [this] { ++losses; });
        QObject::connect(&transport, &PortTransport::lineError, [this](int code) { lineErrors << code; });
    }
    void TearDown() override { transport.close(); }

    // Runs the event loop until the condition holds; the deadline only ends a run that went wrong.
    static bool PumpUntil(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    PtyPort pty;
    SerialPortTransport transport;
    int losses = 0;
    QList<int> lineErrors;
};
} // namespace

TEST_P(SerialPortHangUp, IsReportedOnceAsLostNeverAsALineError)
{
    // A pseudo-terminal refuses the modem-line request: the failed call is the last before the loss.
    if (GetParam() == LastCall::ModemLines) {
        EXPECT_FALSE(transport.modemLines().known);
    }
    pty.unplug();
    ASSERT_TRUE(PumpUntil([this] { return losses > 0 || !lineErrors.isEmpty(); }));
    // Reads keep finding nothing on a hung-up device: later passes add nothing.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(lineErrors, QList<int>{});
}

INSTANTIATE_TEST_SUITE_P(LastCalls, SerialPortHangUp, ::testing::Values(LastCall::Open, LastCall::ModemLines),
                         [](const ::testing::TestParamInfo<LastCall> &info) {
                             return std::string(info.param == LastCall::Open ? "RightAfterOpening"
                                                                             : "RightAfterAModemLineRequest");
                         });

namespace
{
// How the program names the terminal another program has open.
enum class Named { ByItsPath, ByALinkToIt };

class SerialPortHeld : public ::testing::TestWithParam<Named>
{
  protected:
    PtyPort pty;
    SerialPortTransport other;
    SerialPortTransport transport;
};
} // namespace

// Refused as held by the program whose lock file stands for it whichever path names it (a device has one
// lock), and opened once the other lets it go.
TEST_P(SerialPortHeld, IsRefusedAsLockedUntilTheOtherProgramLetsItGo)
{
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    other.setPortName(pty.slavePath());
    ASSERT_TRUE(other.open()) << other.openFailure().toStdString();
    transport.setPortName(GetParam() == Named::ByItsPath ? pty.slavePath() : pty.privatePath());

    EXPECT_FALSE(transport.open());
    EXPECT_FALSE(transport.isOpen());
    // The holder is this test program; its lock file is in the system's lock folder (/var/lock, a link to
    // /run/lock on Debian), named after the terminal the links resolve to.
    EXPECT_EQ(transport.openFailure(),
              QStringLiteral("the program vq_link_tests (process %1) has it locked by its lock file "
                             "/run/lock/LCK..pts_%2")
                  .arg(::getpid())
                  .arg(pty.slavePath().section(QLatin1Char('/'), -1)));

    other.close();
    EXPECT_TRUE(transport.open());
    EXPECT_EQ(transport.openFailure(), "");
    transport.close();
}

INSTANTIATE_TEST_SUITE_P(Paths, SerialPortHeld, ::testing::Values(Named::ByItsPath, Named::ByALinkToIt),
                         [](const ::testing::TestParamInfo<Named> &info) {
                             return std::string(info.param == Named::ByItsPath ? "ByItsPath" : "ByALinkToIt");
                         });

TEST(SerialPortOpen, APortThatIsNotThereIsRefusedAsMissing)
{
    QTemporaryDir folder;
    SerialPortTransport transport;
    transport.setPortName(folder.filePath(QStringLiteral("ttyUSB9")));
    EXPECT_FALSE(transport.open());
    EXPECT_EQ(transport.openFailure(), "No such file or directory");
}

// The system gives a closed pair's number, and this process the closed pair's descriptors, to the next pair
// made: the path that named the closed pair names nothing, never the new pair.
TEST(SerialPortOpen, AClosedPseudoTerminalsPrivatePathNamesNoOtherPair)
{
    PtyPort first;
    ASSERT_TRUE(first.open()) << first.errorString().toStdString();
    const QString closedPath = first.privatePath();
    first.unplug();
    PtyPort second;
    ASSERT_TRUE(second.open()) << second.errorString().toStdString();

    SerialPortTransport transport;
    transport.setPortName(closedPath);
    EXPECT_FALSE(transport.open());
    EXPECT_EQ(transport.openFailure(), "No such file or directory");
    transport.setPortName(second.privatePath());
    EXPECT_TRUE(transport.open()) << transport.openFailure().toStdString();
    transport.close();
}

// A request is on the line when the write returns, not on the event loop's next pass: the next block's request
// goes out as soon as the block before it is in. The line's far end is read without the loop ever running.
TEST(SerialPortWrite, PutsTheBytesOnTheLineBeforeTheEventLoopRuns)
{
    // Not blocking: a read of a line that carries nothing ends at once.
    const int farEnd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(farEnd, 0);
    char name[256] = {};
    ASSERT_TRUE(::grantpt(farEnd) == 0 && ::unlockpt(farEnd) == 0 && ::ptsname_r(farEnd, name, sizeof name) == 0);
    SerialPortTransport transport;
    transport.setPortName(QString::fromLocal8Bit(name));
    ASSERT_TRUE(transport.open());
    const QByteArray request("\x02" "0001EP,R,0080\x03" "33\x04");
    ASSERT_TRUE(transport.write(request));
    pollfd line{farEnd, POLLIN, 0};
    EXPECT_EQ(::poll(&line, 1, 2000), 1) << "nothing on the line";
    char got[64] = {};
    const ssize_t n = ::read(farEnd, got, sizeof got);
    EXPECT_EQ(QByteArray(got, int(qMax<ssize_t>(n, 0))), request);
    transport.close();
    ::close(farEnd);
}
