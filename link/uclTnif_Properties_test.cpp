/*
 * Checks how the link routes settings between its two port controls and how it keeps its
 * properties, using a simulated line. Settings follow whichever control is in use, while the port
 * path always goes to the serial control. Output lines, handshaking and baud reach the simulated
 * serial line. Further tests pin down the time-out's scale and range, the read-only Connected
 * flag, the five FactCal elements, and what a refused frame and a repeated request do to status
 * and retry count. The rest cover reading and writing back a property bag, the PropertyChanged
 * reports, and what DisConnect and the timer switch do to the tick count.
 */
#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "testsupport/MemoryTransport.h"
#include "testsupport/SimLink.h"

#include <gtest/gtest.h>

namespace
{
// A link whose infrared control runs on an in-memory line, available or not.
struct TwoPorts {
    // With serial use switched off, the flag alone decides which control is in use, as the first
    // test shows.
    explicit TwoPorts(bool infraredAvailable)
    {
        s.link.setInfraredTransport(irLine, infraredAvailable);
        s.link.setSerialComm(false);
    }
    SimLink s;
    MemoryTransport *irLine = new MemoryTransport;
};
} // namespace

TEST(LinkPorts, SettingsGoToTheInfraredControlOnlyWhenItIsInUse)
{
    // With infrared in use, the link reports the infrared settings and the serial control keeps
    // the SimLink start value of 115200,n,8,1.
    TwoPorts available(true);
    available.s.link.setSettings(QStringLiteral("19200,e,7,2"));
    EXPECT_EQ(available.s.link.QvIrDA1().Settings(), QStringLiteral("19200,e,7,2"));
    EXPECT_EQ(available.s.link.mscComm().Settings(), QStringLiteral("115200,n,8,1"));
    EXPECT_EQ(available.s.link.Settings(), QStringLiteral("19200,e,7,2"));

    // When infrared is unavailable, the serial control takes the settings and infrared keeps its
    // own 9600,n,8,1.
    TwoPorts unavailable(false);
    unavailable.s.link.setSettings(QStringLiteral("19200,e,7,2"));
    EXPECT_EQ(unavailable.s.link.mscComm().Settings(), QStringLiteral("19200,e,7,2"));
    EXPECT_EQ(unavailable.s.link.QvIrDA1().Settings(), QStringLiteral("9600,n,8,1"));
}

TEST(LinkPorts, ThePortPathAlwaysGoesToTheSerialControl)
{
    TwoPorts ports(true);
    ports.s.link.setCommPort(QStringLiteral("/dev/ttyUSB5"));
    EXPECT_EQ(ports.s.link.mscComm().CommPort(), QStringLiteral("/dev/ttyUSB5"));
    // The link's CommPort reads the control in use, here infrared, which never received the path,
    // so it is empty.
    EXPECT_EQ(ports.s.link.QvIrDA1().CommPort(), QString());
    EXPECT_EQ(ports.s.link.CommPort(), QString());
}

TEST(LinkPorts, OutputLinesAndHandshakingReachTheSerialLine)
{
    // A plain SimLink uses the serial control, so each setter below is checked on s.line.
    SimLink s;
    s.link.setRTSEnable(true);
    s.link.setDTREnable(true);
    s.link.setHandshaking(2);
    s.link.setSettings(QStringLiteral("921600,n,8,1"));
    EXPECT_TRUE(s.line->rts());
    EXPECT_TRUE(s.line->dtr());
    EXPECT_EQ(s.line->handshaking(), 2);
    EXPECT_EQ(s.line->lineSettings().baud, 921600);
    // A text that is no line setting is refused.
    s.link.setSettings(QStringLiteral("fast"));
    EXPECT_EQ(s.link.Settings(), QStringLiteral("921600,n,8,1"));
}

TEST(LinkPorts, APortThatDoesNotOpenStaysClosed)
{
    SimLink s;
    // The line refuses to open, so PortOpen reports the real state, not the requested one.
    s.line->setFailOpen(true);
    s.link.setPortOpen(true);
    EXPECT_FALSE(s.link.PortOpen());
}

TEST(LinkProperties, TimeoutIsHeldInTicks)
{
    SimLink s;
    ASSERT_TRUE(s.link.setTimeout(3));
    EXPECT_EQ(s.link.Timeout(), 3);
    s.link.setPortOpen(true);
    ASSERT_TRUE(LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame("IN,R,", uclTnif::EOT), true));
    // Timeout 3 becomes a reply countdown of 30 once a request is sent, which is ten ticks per
    // unit.
    EXPECT_EQ(s.link.replyCountdown(), 30);

    // The range ends at -3276 and 3276, whose tenfold is ±32760 and still inside a signed 16-bit
    // value; 3277 would give 32770. A refused value leaves the old one in place.
    EXPECT_TRUE(s.link.setTimeout(-3276));
    EXPECT_FALSE(s.link.setTimeout(3277));
    EXPECT_EQ(s.link.Timeout(), -3276);
}

TEST(LinkProperties, ConnectedCannotBeSetAndFactCalHasFiveElements)
{
    SimLink s;
    // Connected follows the instrument's state, so setting it has no effect.
    s.link.setConnected(true);
    EXPECT_FALSE(s.link.Connected());
    EXPECT_TRUE(s.link.setFactCal(4, 77));
    EXPECT_EQ(s.link.FactCal(4), 77);
    bool ok = true;
    // The indices run 0..4. Index 5 is refused by the setter, and the getter reports the failure
    // through ok.
    EXPECT_FALSE(s.link.setFactCal(5, 1));
    s.link.FactCal(5, &ok);
    EXPECT_FALSE(ok);
}

TEST(LinkSend, ARefusedFrameFailsAtOnceWithoutTrace)
{
    SimLink s;
    s.link.setPortOpen(true);
    const QByteArray first = uclTnif::BuildFrame("VP,R,", uclTnif::EOT);
    // This first send succeeds and is logged once with the W prefix, and it becomes lastFrame.
    ASSERT_TRUE(LinkAccessForTests::DataSend(s.link, first, true));
    s.link.setPortOpen(false);
    s.link.setStatus(LinkStatus::ReadWait);
    // With the port closed, the send fails at once: the status turns Failed even from ReadWait,
    // lastFrame still holds the first frame and no second W line is logged.
    EXPECT_FALSE(LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame("IN,R,", uclTnif::EOT), true));
    EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
    EXPECT_EQ(s.link.lastFrame(), first);
    EXPECT_EQ(s.logCount(QStringLiteral("W : ")), 1);
}

TEST(LinkSend, OnlyANewRequestRestartsTheRetryCount)
{
    SimLink s;
    s.link.setPortOpen(true);
    s.link.setStatus(LinkStatus::ReadWait);
    ASSERT_TRUE(LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame("IN,R,", uclTnif::EOT), true));
    s.line->deliver(uclTnif::BuildFrame("IN,R,", uclTnif::EOT)); // bad: counts one retry and resends
    SimLink::settle();
    ASSERT_EQ(s.link.retryCounter(), 1);
    // A resend, with the new-request flag false, keeps the count at 1. Only a new request resets
    // it to 0.
    LinkAccessForTests::DataSend(s.link, s.link.lastFrame(), false);
    EXPECT_EQ(s.link.retryCounter(), 1);
    LinkAccessForTests::DataSend(s.link, s.link.lastFrame(), true);
    EXPECT_EQ(s.link.retryCounter(), 0);
}

TEST(LinkProperties, StoredProperties)
{
    {
        SimLink s; // no stored properties: the start values stay
        s.link.ReadProperties({});
        EXPECT_EQ(s.link.mscComm().Settings(), QStringLiteral("115200,n,8,1"));
        EXPECT_FALSE(s.link.mscComm().DTREnable());
        EXPECT_EQ(s.link.mscComm().CommPort(), QStringLiteral("memory"));
    }
    {
        SimLink s; // a bag without these entries gives their defaults
        // Enabled is set false first so that restoring its default of true is visible.
        s.link.setEnabled(false);
        s.link.ReadProperties({{QStringLiteral("Other"), 1}});
        EXPECT_TRUE(s.link.Enabled());
        EXPECT_EQ(s.link.mscComm().Settings(), QStringLiteral("9600,n,8,1"));
        EXPECT_FALSE(s.link.mscComm().RTSEnable());
        EXPECT_EQ(s.link.mscComm().CommPort(), QString());
    }
    {
        SimLink s;
        // A full bag that is read and then written back gives the same five values.
        s.link.ReadProperties({{QStringLiteral("Enabled"), false},
                               {QStringLiteral("CommPort"), QStringLiteral("/dev/ttyUSB1")},
                               {QStringLiteral("DTREnable"), true},
                               {QStringLiteral("RTSEnable"), true},
                               {QStringLiteral("Settings"), QStringLiteral("921600,n,8,1")}});
        const QVariantMap written = s.link.WriteProperties();
        EXPECT_EQ(written.value(QStringLiteral("Enabled")).toBool(), false);
        EXPECT_EQ(written.value(QStringLiteral("CommPort")).toString(), QStringLiteral("/dev/ttyUSB1"));
        EXPECT_TRUE(written.value(QStringLiteral("DTREnable")).toBool());
        EXPECT_TRUE(written.value(QStringLiteral("RTSEnable")).toBool());
        EXPECT_EQ(written.value(QStringLiteral("Settings")).toString(), QStringLiteral("921600,n,8,1"));
    }
}

TEST(LinkProperties, ChangesOfStoredPropertiesAreReported)
{
    SimLink s;
    QStringList changed;
    QObject::connect(&s.link, &uclTnif::PropertyChanged, [&](const QString &name) { changed << name; });
    s.link.setEnabled(true);
    s.link.setDTREnable(true);
    s.link.setRTSEnable(true);
    s.link.setHandshaking(2);
    s.link.setSettings(QStringLiteral("921600,n,8,1"));
    s.link.setBinDumpPath(QStringLiteral("x"));
    // Each setter reports its own property name once, in the order of the calls.
    EXPECT_EQ(changed, (QStringList{QStringLiteral("Enabled"), QStringLiteral("DTREnable"),
                                    QStringLiteral("RTSEnable"), QStringLiteral("Handshaking"),
                                    QStringLiteral("Settings"), QStringLiteral("BinDumpPath")}));
}

TEST(LinkProperties, DisConnectAndTimerEnabled)
{
    SimLink s;
    // Three ticks pass before DisConnect so that resetting the tick counter to 0 can be seen.
    s.clock->advance(3);
    s.link.setStatus(LinkStatus::Done);
    s.link.DisConnect();
    EXPECT_EQ(s.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_EQ(s.link.tickCounter(), 0);
    EXPECT_TRUE(s.link.TimerEnabled());
    // With the timer disabled, further clock advances leave the counter at 0.
    s.link.setTimerEnabled(false);
    s.clock->advance(3);
    EXPECT_EQ(s.link.tickCounter(), 0);
}
