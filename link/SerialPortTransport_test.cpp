// The serial transport on a pseudo-terminal whose other side closes, as a USB adapter pulled out: the
// device is hung up and every read finds nothing. That is the port's loss, reported once, whatever
// call the program made just before.

#include "link/SerialPortTransport.h"

#include "testsupport/PtyPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <functional>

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
