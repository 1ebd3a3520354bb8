#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/SimLink.h"

#include <gtest/gtest.h>

namespace
{
const QByteArray kProbe = uclTnif::BuildFrame("RC,R,", uclTnif::EOT);

// Ticks the protocol timer one by one and notes at which ticks frames went out.
class ProtocolTimer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        s.link.setPortOpen(true);
        SimLink::settle();
    }

    // Runs ticks up to `last`; returns the tick numbers (counted from 1) at which frames were written.
    QList<int> tickUntil(int last, const std::function<void(int)> &afterTick = {})
    {
        QList<int> sentAt;
        for (int tick = 1; tick <= last; ++tick) {
            const qsizetype before = s.line->writes().size();
            s.clock->advance(1);
            if (s.line->writes().size() > before)
                sentAt << tick;
            if (afterTick)
                afterTick(tick);
        }
        return sentAt;
    }

    SimLink s;
};
} // namespace

TEST_F(ProtocolTimer, ConnectProbesGoOutTwelveTicksApartAndAreGivenUpAfterRetry)
{
    QStringList alarms;
    QObject::connect(&s.link, &uclTnif::AlarmMessage, [&](const QString &m) { alarms << m; });
    s.line->setModemLines(true, true);
    SimLink::settle();
    ASSERT_EQ(s.link.linkState(), LinkState::Connecting);

    int gaveUpAt = 0;
    const QList<int> probes = tickUntil(40, [&](int tick) {
        if (gaveUpAt == 0 && !alarms.isEmpty())
            gaveUpAt = tick;
    });
    EXPECT_EQ(probes, (QList<int>{1, 13, 25}));
    for (const QByteArray &frame : s.line->writes())
        EXPECT_EQ(frame, kProbe);
    EXPECT_EQ(gaveUpAt, 37);
    EXPECT_EQ(alarms, QStringList{QStringLiteral("VQ-3500 No Response. Check Port,Cable And Power.\r\n")});
    EXPECT_EQ(s.link.linkState(), LinkState::Off);
    EXPECT_EQ(s.link.Status(), LinkStatus::Idle);
    // Every probe, and the giving up, is preceded by its start line.
    EXPECT_EQ(s.logCount(QStringLiteral("---StartUp Connect Sequence Started---")), 4);
}

// A line that cannot report its modem lines (a pseudo-terminal) reads as both up from its opening on and
// never rises again: probes given up (an instrument that answered too late) start over 50 ticks later,
// the alarm said once, until the instrument answers.
TEST_F(ProtocolTimer, OnALineWithoutModemLinesGivenUpProbesStartOverUntilTheInstrumentAnswers)
{
    QStringList alarms;
    QObject::connect(&s.link, &uclTnif::AlarmMessage, [&](const QString &m) { alarms << m; });
    s.link.setPortOpen(false);
    s.line->setModemLinesUnknown(true);
    s.link.setPortOpen(true);
    SimLink::settle();
    ASSERT_EQ(s.link.linkState(), LinkState::Connecting);

    // Given up at tick 37 as ever; from tick 38 on, 50 ticks of waiting, probing again at tick 88.
    EXPECT_EQ(tickUntil(130), (QList<int>{1, 13, 25, 88, 100, 112}));
    EXPECT_EQ(alarms, QStringList{QStringLiteral("VQ-3500 No Response. Check Port,Cable And Power.\r\n")});
    EXPECT_EQ(s.link.linkState(), LinkState::Off);

    // The instrument, switched on meanwhile, answers a probe of the next round.
    s.sim.powerOn();
    EXPECT_TRUE(s.runUntil([&] { return s.link.Connected(); }, 100));
    EXPECT_EQ(alarms.size(), 1);
}

// A line that reports its modem lines waits for them to rise again: no probe after the giving up.
TEST_F(ProtocolTimer, OnALineWithModemLinesGivenUpProbesWaitForTheLinesToRise)
{
    s.line->setModemLines(true, true);
    SimLink::settle();
    ASSERT_EQ(s.link.linkState(), LinkState::Connecting);
    EXPECT_EQ(tickUntil(200), (QList<int>{1, 13, 25}));
    EXPECT_EQ(s.link.linkState(), LinkState::Off);
}

TEST_F(ProtocolTimer, EveryFifthProbeReportsAConnectRetry)
{
    QList<qint16> reported;
    QObject::connect(&s.link, &uclTnif::ConnectRetry, [&](qint16 &n) { reported << n; });
    s.link.setRetry(10);
    s.line->setModemLines(true, false);
    SimLink::settle();
    const QList<int> probes = tickUntil(12 * 10 + 1);
    EXPECT_EQ(probes.size(), 10);
    EXPECT_EQ(probes[4], 4 * 12 + 1);
    EXPECT_EQ(reported, (QList<qint16>{1, 2}));
}

TEST_F(ProtocolTimer, RetryZeroGivesUpOnTheFirstTick)
{
    int alarms = 0;
    QObject::connect(&s.link, &uclTnif::AlarmMessage, [&] { ++alarms; });
    s.link.setRetry(0);
    s.line->setModemLines(true, true);
    SimLink::settle();
    s.clock->advance(1);
    EXPECT_TRUE(s.line->writes().isEmpty());
    EXPECT_EQ(alarms, 1);
    EXPECT_EQ(s.link.linkState(), LinkState::Off);
}

namespace
{
// Connected to an instrument that then stops answering.
class ReplyTimeout : public ProtocolTimer
{
  protected:
    void SetUp() override
    {
        ProtocolTimer::SetUp();
        ASSERT_TRUE(s.connectInstrument());
        s.sim.injectFault(SimInstrument::Fault::NoReply, {}, 1000);
        s.line->clearWrites();
    }
    void send(const QByteArray &text, qint32 status)
    {
        s.link.setStatus(status);
        ASSERT_TRUE(
            LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame(text, uclTnif::EOT), true));
        s.line->clearWrites();
    }
    // The tick at which the status left `waiting`, 0 when it did not within `last` ticks.
    int failedAt(qint32 waiting, int last, QList<int> *resends)
    {
        int at = 0;
        *resends = tickUntil(last, [&](int tick) {
            if (at == 0 && s.link.Status() != waiting)
                at = tick;
        });
        return at;
    }
};
} // namespace

TEST_F(ReplyTimeout, AReadIsResentEveryThirtyOneTicksThenFails)
{
    send("IN,R,", LinkStatus::ReadWait);
    QList<int> resends;
    EXPECT_EQ(failedAt(LinkStatus::ReadWait, 130, &resends), 124);
    EXPECT_EQ(resends, (QList<int>{31, 62, 93}));
    EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
    EXPECT_FALSE(s.link.ReplyReceived());
}

TEST_F(ReplyTimeout, WritesThatStartAnOperationFailWithoutResend)
{
    send("UX,W,", LinkStatus::WriteWait);
    QList<int> resends;
    // Nothing is sent, so the countdown stays out and each further tick uses one more retry.
    EXPECT_EQ(failedAt(LinkStatus::WriteWait, 130, &resends), 34);
    EXPECT_TRUE(resends.isEmpty());
}

TEST_F(ReplyTimeout, AMultiFrameReadAnswersWithNakOrRepeatsItsRequest)
{
    send("EF,R,", LinkStatus::MultiFrame);
    s.clock->advance(31);
    ASSERT_EQ(s.line->writes().size(), 1);
    EXPECT_EQ(s.line->writes()[0], uclTnif::BuildFrame("EF,R,", uclTnif::EOT));

    ASSERT_TRUE(LinkAccessForTests::DataSend(
        s.link, uclTnif::ContinuationFrame(s.link.lastFrame(), uclTnif::ACK, true), true));
    s.line->clearWrites();
    s.clock->advance(31);
    ASSERT_EQ(s.line->writes().size(), 1);
    EXPECT_EQ(s.line->writes()[0], uclTnif::BuildFrame(QByteArray("EF,R,") + uclTnif::NAK, uclTnif::ETB));
}

TEST_F(ReplyTimeout, AMissingBlockAsksForARetryAndCancels)
{
    s.link.PrepareBlock(7);
    send("EP,R,0007", LinkStatus::BlockWait);
    s.clock->advance(30);
    EXPECT_FALSE(s.link.Cancel());
    s.clock->advance(1);
    EXPECT_TRUE(s.link.BinaryRetry());
    EXPECT_TRUE(s.link.Cancel());
    EXPECT_EQ(s.logCount(QStringLiteral("= timeout =")), 1);
    EXPECT_TRUE(s.line->writes().isEmpty());
}

TEST_F(ReplyTimeout, UsedUpRetriesLeaveIdleAndDoneAloneAndTurnCancelledIntoIdle)
{
    const std::pair<qint32, qint32> cases[] = {
        {LinkStatus::Done, LinkStatus::Done},
        {LinkStatus::ConnectedIdle, LinkStatus::ConnectedIdle},
        {LinkStatus::Cancelled, LinkStatus::ConnectedIdle},
    };
    for (const auto &[before, after] : cases) {
        send("IN,R,", before);
        s.clock->advance(130);
        EXPECT_EQ(s.link.Status(), after);
    }
}

TEST_F(ProtocolTimer, KeepAliveGoesToTheInfraredControlEverySixthTick)
{
    s.clock->advance(17);
    EXPECT_EQ(s.link.QvIrDA1().keepAliveCalls(), 2);
    s.clock->advance(1);
    EXPECT_EQ(s.link.QvIrDA1().keepAliveCalls(), 3);
}

TEST_F(ProtocolTimer, DataThatNoReadyReadAnnouncedIsFetchedAfterATick)
{
    s.link.setStatus(LinkStatus::ReadWait);
    LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame("UX,C,", uclTnif::EOT), true);
    // The port holds a reply, but readyRead is blocked (as inside a running handler of it).
    s.line->blockSignals(true);
    s.line->deliver(uclTnif::BuildFrame(QByteArray("UX,C,") + uclTnif::ACK, uclTnif::EOT));
    SimLink::settle();
    s.line->blockSignals(false);
    EXPECT_EQ(s.link.Status(), LinkStatus::ReadWait);
    s.clock->advance(1);
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::Done);
}

TEST(LiveReadings, PollSendsWhenIdleAndGivesUpAMissingReading)
{
    SimLink s;
    ASSERT_TRUE(s.connectInstrument());
    s.sim.injectFault(SimInstrument::Fault::NoReply, "DN,R,");
    s.line->clearWrites();
    s.link.setStatus(LinkStatus::Done);
    s.link.PollReading();
    EXPECT_EQ(s.link.Status(), LinkStatus::ReadWait);
    ASSERT_EQ(s.line->writes().size(), 1);
    EXPECT_EQ(s.line->writes()[0], uclTnif::BuildFrame("DN,R,", uclTnif::EOT));
    SimLink::settle();
    s.link.PollReading();
    EXPECT_EQ(s.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_EQ(s.logCount(QStringLiteral("--- Current reading download time out.Date= ")), 1);

    s.link.setStatus(LinkStatus::WriteWait);
    s.link.PollReading();
    EXPECT_EQ(s.link.Status(), LinkStatus::WriteWait);
    EXPECT_EQ(s.line->writes().size(), 1);
}

TEST(LiveReadings, RunDenstyStartsTheReadingTimerOnceAndRaisesTheReadings)
{
    SimLink s;
    clsInstrument rec;
    LinkAccessForTests::Lend(s.link, &rec);
    ASSERT_TRUE(s.connectInstrument());
    int readings = 0;
    QObject::connect(&s.link, &uclTnif::GasReadings, [&](float &v1, float &, float &, float &, float &) {
        ++readings;
        EXPECT_FLOAT_EQ(v1, 1.5f);
    });
    s.link.setRunDensty(true);
    s.link.setRunDensty(true);
    EXPECT_TRUE(s.link.RunDensty());
    s.reading->advance(1);
    SimLink::settle();
    EXPECT_EQ(readings, 1);
    s.link.setRunDensty(false);
    EXPECT_FALSE(s.link.RunDensty());
    s.reading->advance(1);
    EXPECT_EQ(readings, 1);
}

// A port that does not open (another program has it) says why and, once the link is told to, is looked
// for at the probe period, as a lost one is; open at last, the link probes as after any open.
TEST(PortNotOpened, IsLookedForEveryTwelveTicksUntilItOpens)
{
    SimLink s;
    int lookCount = 0;
    QList<int> looks;
    QObject::connect(&s.link, &uclTnif::LookForPort, [&] { ++lookCount; });
    s.line->setFailOpen(true);
    s.link.setPortOpen(true);
    ASSERT_FALSE(s.link.PortOpen());
    EXPECT_EQ(s.link.PortOpenFailure(), "Device or resource busy: another program has the port open");

    s.link.LookForPortUntilOpen();
    EXPECT_TRUE(s.link.PortLostState());
    for (int tick = 1; tick <= 30; ++tick) {
        s.clock->advance(1);
        while (looks.size() < lookCount)
            looks << tick;
    }
    EXPECT_EQ(looks, (QList<int>{12, 24}));
    EXPECT_TRUE(s.line->writes().isEmpty());

    s.line->setFailOpen(false);
    s.link.setPortOpen(true);
    EXPECT_FALSE(s.link.PortLostState());
    EXPECT_EQ(s.link.PortOpenFailure(), "");
    s.line->setModemLines(true, true);
    SimLink::settle();
    s.clock->advance(1);
    EXPECT_EQ(s.line->writes(), QList<QByteArray>{kProbe});
    EXPECT_EQ(lookCount, 2);
}

// A port that goes away while an exchange waits: noticed once, the exchange fails, the port is
// closed, and the port is looked for at the probe period until it is open again.
TEST_F(ProtocolTimer, ALostPortFailsTheWaitOnceAndIsLookedForEveryTwelveTicks)
{
    s.line->setModemLines(true, true);
    SimLink::settle();
    int disconnects = 0;
    int losses = 0;
    int lookCount = 0;
    QObject::connect(&s.link, &uclTnif::InstrumentDisconnected, [&] { ++disconnects; });
    QObject::connect(&s.link, &uclTnif::PortLost, [&] { ++losses; });
    QObject::connect(&s.link, &uclTnif::LookForPort, [&] { ++lookCount; });
    // The ticks at which the port was looked for.
    QList<int> looks;
    const auto noteLooks = [&](int tick) {
        while (looks.size() < lookCount)
            looks << tick;
    };
    s.link.setStatus(LinkStatus::ReadWait);

    s.line->loseDevice();
    s.line->loseDevice(); // a second report of the same loss is no news
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
    EXPECT_FALSE(s.link.PortOpen());
    EXPECT_TRUE(s.link.PortLostState());
    EXPECT_EQ(s.link.linkState(), LinkState::Off);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(disconnects, 0) << "only a connected link reports a departure";
    EXPECT_EQ(s.logCount(QStringLiteral("Device Control Memory Error.")), 1);

    s.line->clearWrites();
    tickUntil(30, noteLooks);
    EXPECT_EQ(looks, (QList<int>{12, 24}));
    EXPECT_TRUE(s.line->writes().isEmpty()) << "nothing is sent to a port that is gone";

    // Found again: the looking stops and the link starts over as after an open.
    s.link.setPortOpen(true);
    EXPECT_FALSE(s.link.PortLostState());
    tickUntil(30);
    EXPECT_EQ(lookCount, 2);
    EXPECT_EQ(s.logCount(QStringLiteral("Device Control Memory Error.")), 1);
}

// The protocol clock's milliseconds, which a brief quiet is measured on: a clock of whole ticks moves by its
// interval at each tick and not between them (a test's wait moves only with the ticks it gives); the
// program's clock counts real milliseconds.
TEST(ProtocolClock, AClockOfTicksMovesByItsIntervalAtEachTickAndTheProgramsByTheMillisecond)
{
    ManualTickSource ticks;
    ticks.start();
    EXPECT_EQ(ticks.elapsedMs(), 0);
    ticks.advance(3);
    EXPECT_EQ(ticks.elapsedMs(), 300);
    EXPECT_EQ(ticks.resolutionMs(), 100);

    const TimerTickSource program(100);
    EXPECT_EQ(program.resolutionMs(), 1);
}
