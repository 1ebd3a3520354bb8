// The serial transport on a pseudo-terminal whose other side closes, as a USB adapter pulled out: the
// device is hung up and every read finds nothing. That is the port's loss, reported once, whatever
// call the program made just before. And a port that does not open says why, in the system's words.

#include "link/SerialPortTransport.h"

#include "testsupport/PtyPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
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
