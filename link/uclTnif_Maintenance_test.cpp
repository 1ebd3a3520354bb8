#include "link/uclTnif.h"

#include "core/Settings.h"
#include "core/clsInstrument.h"
#include "testsupport/ConnectedLink.h"
#include "testsupport/LoggerClearPassForTests.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/MemoryTransport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class Maintenance : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        savedDelay = Globals::Settings.Delay;
        Globals::Settings.Delay = 100;
        ASSERT_TRUE(c.connect());
        QObject::connect(&c.sim, &SimInstrument::requestReceived, &c.sim,
                         [this](const QByteArray &) { tickAtRequest << c.ticks->ticks(); });
    }
    void TearDown() override { Globals::Settings.Delay = savedDelay; }
    bool logged(const char *start) const { return c.serialLog().contains(QString::fromLatin1(start)); }

    ConnectedLink c;
    QList<int> tickAtRequest;
    qint16 savedDelay = 0;
};
} // namespace

TEST_F(Maintenance, ClearPollsEveryDelayUntilTheInstrumentIsDone)
{
    c.sim.setMemory(QByteArray(SimInstrument::MemorySize, 0x12));
    c.sim.clearPolls = 2;
    EXPECT_TRUE(c.link.BodyDataClear(LoggerClearPassForTests::Make()));
    EXPECT_EQ(c.requests(), QList<QByteArray>({"XC,W,", "XC,C,", "XC,C,", "XC,C,"}));
    for (int i = 1; i < tickAtRequest.size(); ++i)
        EXPECT_GE(tickAtRequest[i] - tickAtRequest[i - 1], 100) << i;
    EXPECT_EQ(c.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF)));
    EXPECT_EQ(c.link.Status(), LinkStatus::Done);
    EXPECT_EQ(c.link.LastEraseEnd(), uclTnif::EraseEnd::Confirmed);
    EXPECT_TRUE(logged("--- Data Remove Start Sequence---"));
    EXPECT_TRUE(logged("--- Data Remove Finished---."));
}

TEST_F(Maintenance, ClearFailsWithoutAnAnswer)
{
    struct Case {
        SimInstrument::Fault fault;
        QByteArray command;
        QList<QByteArray> sent;
    } cases[] = {
        // A poll without reply is resent, then given up.
        {SimInstrument::Fault::NoReply, "XC,C,", {"XC,W,", "XC,C,", "XC,C,", "XC,C,", "XC,C,"}},
        // The start of the erase is never sent twice, however it was answered.
        {SimInstrument::Fault::SubForAck, "XC,W,", {"XC,W,"}},
        {SimInstrument::Fault::NoReply, "XC,W,", {"XC,W,"}},
    };
    for (const auto &k : cases) {
        c.clearRequests();
        c.sim.clearFaults();
        c.sim.injectFault(k.fault, k.command, 4);
        EXPECT_FALSE(c.link.BodyDataClear(LoggerClearPassForTests::Make())) << k.command.constData();
        EXPECT_EQ(c.requests(), k.sent) << k.command.constData();
        EXPECT_EQ(c.link.Status(), LinkStatus::Failed);
        EXPECT_EQ(c.link.LastEraseEnd(), uclTnif::EraseEnd::Unanswered) << k.command.constData();
    }
    EXPECT_TRUE(logged("--- Data Remove Failed---."));
}

TEST_F(Maintenance, ClearPollingCanBeCancelledAndIsBounded)
{
    c.sim.clearPolls = 1'000'000;
    QObject::connect(&c.sim, &SimInstrument::requestReceived, &c.sim, [this] {
        if (tickAtRequest.size() == 3)
            c.link.setCancel(true);
    });
    EXPECT_FALSE(c.link.BodyDataClear(LoggerClearPassForTests::Make()));
    EXPECT_EQ(c.requests().size(), 3) << "no poll after the cancel";
    EXPECT_TRUE(logged("--- Data Remove Failed---."));
    EXPECT_EQ(c.link.LastEraseEnd(), uclTnif::EraseEnd::Cancelled);

    // Without a cancel the polling stops after ten minutes of delays.
    QObject::disconnect(&c.sim, &SimInstrument::requestReceived, &c.sim, nullptr);
    c.clearRequests();
    Globals::Settings.Delay = 1000;
    EXPECT_FALSE(c.link.BodyDataClear(LoggerClearPassForTests::Make()));
    EXPECT_EQ(c.requests().count("XC,C,"), 6);
    EXPECT_TRUE(c.serialLog().contains(QStringLiteral("The erase was still running ten minutes after it was sent")));
    EXPECT_EQ(c.link.LastEraseEnd(), uclTnif::EraseEnd::StillRunning);
}

// How long an erase is waited for, by the link's clock (here its ticks, 100 ms each): the pause between the
// checks is the Delay, or the 300 ticks the settings file says for a Delay of 0 (a new work folder has none
// yet); the wait ends after ten minutes, whatever the Delay.
struct EraseWaitCase {
    const char *name;
    qint16 delay;
    qint64 eraseMs; // how long the instrument erases; -1 never done
    bool finished;
    int polls;             // "XC,C," sent; 0 where the count follows the exchange's own ticks
    int leastTicksBetween; // between two checks
    int lastPollFrom;      // ticks after the erase was sent: the last check within [from, to)
    int lastPollTo;
};

void PrintTo(const EraseWaitCase &c, std::ostream *out)
{
    *out << c.name;
}

class EraseWait : public Maintenance, public ::testing::WithParamInterface<EraseWaitCase>
{
};

TEST_P(EraseWait, EndsByTheClock)
{
    const EraseWaitCase &k = GetParam();
    Globals::Settings.Delay = k.delay;
    c.sim.eraseClock = [this] { return qint64(c.ticks->ticks()) * 100; };
    c.sim.eraseMs = k.eraseMs < 0 ? std::numeric_limits<qint64>::max() : k.eraseMs;

    EXPECT_EQ(c.link.BodyDataClear(LoggerClearPassForTests::Make()), k.finished);

    ASSERT_GE(c.requests().size(), 2);
    EXPECT_EQ(c.requests().first(), "XC,W,");
    if (k.polls > 0)
        EXPECT_EQ(c.requests().count("XC,C,"), k.polls);
    // The pause before the last check of an erase given up is cut at the ten minutes.
    const qsizetype paused = k.finished ? tickAtRequest.size() : tickAtRequest.size() - 1;
    for (qsizetype i = 2; i < paused; ++i)
        EXPECT_GE(tickAtRequest[i] - tickAtRequest[i - 1], k.leastTicksBetween) << "check " << i;
    const int lastPoll = tickAtRequest.last() - tickAtRequest.first();
    EXPECT_GE(lastPoll, k.lastPollFrom);
    EXPECT_LT(lastPoll, k.lastPollTo);
    EXPECT_EQ(logged("<<< The erase was still running ten minutes after it was sent: its waiting was given up "
                     "(XC,C, answered as running) >>>"),
              !k.finished);
    EXPECT_EQ(logged(k.finished ? "--- Data Remove Finished---." : "--- Data Remove Failed---."), true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EraseWait,
    ::testing::Values(
        // A new work folder: checks at 30, 60, 90 and 120 s find it erasing, the one at 150 s finished.
        EraseWaitCase{"Delay0AndAnEraseOf135Seconds", 0, 135'000, true, 5, 300, 1500, 1520},
        EraseWaitCase{"Delay100AndAnEraseOf135Seconds", 100, 135'000, true, 14, 100, 1400, 1440},
        // Twenty checks, 30 s apart, then given up at ten minutes.
        EraseWaitCase{"Delay0AndAnEraseThatNeverEnds", 0, -1, false, 20, 300, 6000, 6040},
        // Checks every tick: their count follows the exchanges' own ticks, the end still ten minutes.
        EraseWaitCase{"Delay1AndAnEraseThatNeverEnds", 1, -1, false, 0, 1, 6000, 6010},
        // A pause longer than ten minutes is cut at the ten minutes: one check, then given up.
        EraseWaitCase{"Delay10000AndAnEraseThatNeverEnds", 10000, -1, false, 1, 0, 6000, 6005}),
    [](const ::testing::TestParamInfo<EraseWaitCase> &info) { return std::string(info.param.name); });

TEST_F(Maintenance, PowerOffResetsTheLinkAndReportsTheAnswer)
{
    EXPECT_TRUE(c.link.BodyPowerOff());
    EXPECT_EQ(c.requests(), QList<QByteArray>({"RO,W,"}));
    EXPECT_FALSE(c.link.PortOpen());
    EXPECT_FALSE(c.link.Connected());
    EXPECT_EQ(c.link.linkState(), LinkState::Off);
    EXPECT_EQ(c.link.Status(), LinkStatus::Idle);
    EXPECT_GE(c.ticks->ticks() - tickAtRequest.first(), 50);
    EXPECT_TRUE(logged("---Auto Power OFF Start Sequence---."));
    EXPECT_TRUE(logged("---Auto Power OFF Finished---."));
}

TEST_F(Maintenance, UnansweredPowerOffIsAFailureYetTheLinkResets)
{
    c.sim.injectFault(SimInstrument::Fault::NoReply, "RO,W,", 4);
    EXPECT_FALSE(c.link.BodyPowerOff());
    EXPECT_FALSE(c.link.PortOpen());
    EXPECT_EQ(c.link.linkState(), LinkState::Off);
    EXPECT_EQ(c.link.Status(), LinkStatus::Idle);
    EXPECT_TRUE(logged("---Auto Power OFF Finished---."));
}

// The instrument answers the power off and drops its lines in one moment, and the drop is noticed
// before the answer is announced. Only a whole answer counts; the main window fails whatever waits
// when the instrument leaves.
TEST(PowerOffWithLineDrop, AnswerInThePortIsTakenBeforeTheDeparture)
{
    const QByteArray answer = uclTnif::BuildFrame(QByteArray("RO,W,") + uclTnif::ACK, uclTnif::EOT);
    const struct {
        const char *name;
        QByteArray bytes;
        bool acknowledged;
    } cases[] = {
        {"whole answer", answer, true},
        {"no answer", {}, false},
        {"half an answer", answer.left(8), false},
    };
    for (const auto &k : cases) {
        ConnectedLink c;
        ASSERT_TRUE(c.connect()) << k.name;
        QObject::connect(&c.link, &uclTnif::InstrumentDisconnected, [&c] { c.link.setStatus(LinkStatus::Failed); });
        c.sim.injectFault(SimInstrument::Fault::NoReply, "RO,W,", 1);
        QObject::connect(&c.sim, &SimInstrument::requestReceived, &c.sim, [&](const QByteArray &command) {
            if (command == "RO,W,")
                c.line->deliverWithModemLines(k.bytes, false, false);
        });
        EXPECT_EQ(c.link.BodyPowerOff(), k.acknowledged) << k.name;
        EXPECT_EQ(c.serialLog().contains(QStringLiteral("Power off not acknowledged")), !k.acknowledged)
            << k.name;
        EXPECT_EQ(c.requests(), QList<QByteArray>({"RO,W,"})) << k.name;
        EXPECT_EQ(c.link.linkState(), LinkState::Off) << k.name;
        EXPECT_FALSE(c.link.PortOpen()) << k.name;
    }
}

TEST_F(Maintenance, ZeroCalibrationReportsEachGas)
{
    c.sim.zeroPolls = 2;
    c.sim.zeroResult = QStringLiteral("00100");
    ASSERT_TRUE(c.link.ZeroCal(QStringLiteral("1111")));
    EXPECT_EQ(c.requests(), QList<QByteArray>({"SZ,W,1111", "SZ,C,", "SZ,C,", "SZ,C,"}));
    const bool expected[] = {true, true, false, true, true, false};
    for (qint16 gas = 0; gas < 6; ++gas)
        EXPECT_EQ(c.link.ZeroStatus(gas), expected[gas]) << gas;
    EXPECT_FALSE(c.link.ZeroStatus(-1));

    EXPECT_TRUE(c.link.SpanCal(QStringLiteral("1111")));
    EXPECT_TRUE(c.link.SetPump(true));
    EXPECT_EQ(c.requests().mid(4), QList<QByteArray>({"S1,W,1111", "BP,W,1"}));
}

TEST_F(Maintenance, OperationsAfterTheInstrumentLeftFailAtOnce)
{
    c.sim.powerOff();
    c.link.WaitWhile([this] { return c.link.Connected(); });
    clsInstrument record;
    EXPECT_FALSE(c.link.BodyDataClear(LoggerClearPassForTests::Make()));
    EXPECT_FALSE(c.link.GetFastBinDump(c.imagePath()));
    EXPECT_FALSE(c.link.GetInstrument(&record));
    EXPECT_FALSE(c.link.SetDateTime(DateValue::now()));
    EXPECT_TRUE(c.requests().isEmpty());
    EXPECT_FALSE(c.link.BodyPowerOff()) << "nobody answered, yet the link resets";
    EXPECT_EQ(c.link.Status(), LinkStatus::Idle);
}
