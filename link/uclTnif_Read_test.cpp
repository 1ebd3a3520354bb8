/*
 * Runs the instrument reads against a connected simulated instrument and checks both the requests
 * that went out and what landed in the record. A whole read sends the read table in order and
 * leaves nothing marked for write-back. A missing reply ends the read after three resends, and the
 * values read before it are kept. Single and narrow reads fill their own part, fall back to
 * no-value on failure and give back the record the link held before. A cancel, a link that was
 * never connected and a reply that arrives after the read returned each leave the record untouched
 * or the line silent.
 */
#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/ConnectedLink.h"
#include "testsupport/MemoryTransport.h"

#include <gtest/gtest.h>

namespace
{
class InstrumentRead : public ::testing::Test
{
  protected:
    // Each test starts from a connected link; a failed connect skips the test body.
    void SetUp() override { ASSERT_TRUE(c.connect()); }
    ConnectedLink c;
    clsInstrument record;
};
} // namespace

TEST_F(InstrumentRead, WholeReadFillsTheRecordInTableOrder)
{
    // The user ID is set beforehand so that the clearing of the record before a whole read shows.
    record.setUserID(QStringLiteral("to be cleared"));
    ASSERT_TRUE(c.link.GetInstrument(&record));
    const QList<QByteArray> sent = c.requests();
    // 148 is the 20 requests before the station list plus 128 station reads, XS,R,0000 through
    // XS,R,007F.
    ASSERT_EQ(sent.size(), 148);
    EXPECT_EQ(sent.mid(0, 5), QList<QByteArray>({"VP,R,", "XZ,R,", "XS,R,****", "IN,R,", "HC,R,"}));
    EXPECT_EQ(sent.at(19), QByteArray("AF,R,"));
    EXPECT_EQ(sent.at(20), QByteArray("XS,R,0000"));
    EXPECT_EQ(sent.last(), QByteArray("XS,R,007F"));
    EXPECT_EQ(c.link.Status(), LinkStatus::Done);
    EXPECT_EQ(c.link.Instrument(), nullptr) << "the record is the link's only while the read runs";

    EXPECT_EQ(record.RomNumber(), 1207);
    EXPECT_EQ(record.UserID(), QStringLiteral("OPERATOR-1"));
    EXPECT_EQ(record.StationID(), QStringLiteral("STATION-MAIN"));
    EXPECT_EQ(record.SerialNo(), QStringLiteral("VQ35-0001234"));
    EXPECT_EQ(record.SUM(), QStringLiteral("A5C3"));
    EXPECT_EQ(record.Intervals(), 60);
    EXPECT_EQ(record.CalLimit(), 30);
    EXPECT_EQ(record.LcdBackLight(), 30);
    EXPECT_EQ(record.AutoZero(), 1);
    EXPECT_EQ(record.FlowLevel(), 0x32);
    EXPECT_EQ(record.AnalogValue(7), 0x800);
    EXPECT_EQ(record.StationList(5), QStringLiteral("STATION 005     "));
    EXPECT_EQ(record.StationList(127), QStringLiteral("STATION 127     "));
    EXPECT_LT(std::abs(record.SysDate().secondsTo(DateValue::now())), 5.0);
    // What was read is no change of the user's: nothing is left to write back.
    EXPECT_EQ(record.Change_UserID(), 0);
    EXPECT_EQ(record.Change_Interval(), 0);
    EXPECT_EQ(record.Change_StationList(5), 0);
}

TEST_F(InstrumentRead, MissingReplyEndsTheReadAndKeepsWhatCameBefore)
{
    // The simulator leaves HA,R, unanswered four times, covering the request and each of its three
    // resends, so the read fails on HA with no fifth try.
    c.sim.injectFault(SimInstrument::Fault::NoReply, "HA,R,", 4);
    EXPECT_FALSE(c.link.GetInstrument(&record));
    EXPECT_EQ(c.link.Status(), LinkStatus::Failed);
    EXPECT_EQ(c.requests().last(), QByteArray("HA,R,"));
    EXPECT_EQ(c.requests().count("HA,R,"), 4) << "the request and its three resends";
    // Values read before HA stay; those meant to be read after it keep their defaults.
    EXPECT_EQ(record.RomNumber(), 1207);
    EXPECT_EQ(record.Intervals(), 60);
    EXPECT_EQ(record.LcdBackLight(), 30);
    EXPECT_EQ(record.AutoZero(), 0) << "read after the failure: still the default";
    EXPECT_EQ(record.StationList(0), QString(16, QLatin1Char('-')));
}

TEST_F(InstrumentRead, LatestCalibrationAndSingleReads)
{
    // A null record fails before any frame is sent.
    EXPECT_FALSE(c.link.GetLatestHistory(nullptr));
    EXPECT_TRUE(c.requests().isEmpty());

    ASSERT_TRUE(c.link.GetLatestHistory(&record));
    EXPECT_EQ(record.CalibDate(0), *DateValue::fromParts(2024, 1, 15, 10, 30, 5));
    EXPECT_FLOAT_EQ(record.CalibBefore(0), 20.5f);
    EXPECT_FLOAT_EQ(record.CalibAfter(0), 20.0f);

    // A single read puts the record the link served back afterwards.
    LinkAccessForTests::Lend(c.link, &record);
    // The link is serving record; GetInstPart borrows other for its own exchange and then gives
    // record back.
    clsInstrument other;
    c.sim.serialNo = QStringLiteral("NEW-SERIAL");
    ASSERT_TRUE(c.link.GetInstPart("IN,R,", &other));
    EXPECT_EQ(other.SerialNo(), QStringLiteral("NEW-SERIAL"));
    EXPECT_EQ(c.link.Instrument(), &record);
    LinkAccessForTests::Lend(c.link, nullptr);

    c.clearRequests();
    ASSERT_TRUE(c.link.GetRomNo(&record));
    // Slots 0..4 are five table entries but only four requests go out, because an empty entry is
    // skipped.
    EXPECT_EQ(c.requests(), QList<QByteArray>({"VP,R,", "XZ,R,", "XS,R,****", "IN,R,"}));

    ASSERT_TRUE(c.link.GetGasInfo(&record));
    EXPECT_EQ(record.GasName(0), QStringLiteral("CH4"));
    ASSERT_TRUE(c.link.GetAutoCalDensty(&record));
    EXPECT_FLOAT_EQ(record.AutoCalib(0), 50.0f);
}

TEST_F(InstrumentRead, FailedNarrowReadsFallBackToNoValue)
{
    // A successful gas read comes first, so that emptying gas definition 0 on the failure is
    // visible.
    ASSERT_TRUE(c.link.GetGasInfo(&record));
    c.sim.injectFault(SimInstrument::Fault::NoReply, "GJ,R,", 4);
    EXPECT_FALSE(c.link.GetGasInfo(&record));
    // A failed narrow read leaves the link ConnectedIdle, not Failed.
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_FALSE(record.GasEnabled(0));
    EXPECT_EQ(record.GasName(0), QString());

    c.sim.injectFault(SimInstrument::Fault::NoReply, "SA,R,", 4);
    EXPECT_FALSE(c.link.GetAutoCalDensty(&record));
    // -101 is the value a failed calibration read leaves.
    EXPECT_FLOAT_EQ(record.AutoCalib(0), -101.0f);
}

TEST_F(InstrumentRead, CancelledReadFails)
{
    // Cancel is raised as the simulator receives XP,R,, so XP is the last request and the whole
    // read ends as Cancelled.
    QObject::connect(&c.sim, &SimInstrument::requestReceived, &c.sim, [&](const QByteArray &request) {
        if (request == "XP,R,")
            c.link.setCancel(true);
    });
    EXPECT_FALSE(c.link.GetInstrument(&record));
    EXPECT_EQ(c.link.Status(), LinkStatus::Cancelled);
    EXPECT_EQ(c.requests().last(), QByteArray("XP,R,"));
}

TEST(InstrumentReadOffline, NoInstrumentNoFrame)
{
    ConnectedLink c; // never connected
    clsInstrument record;
    // GetInstPart refuses while the link is off, and a null record fails GetInstrument; neither
    // writes a byte to the line.
    EXPECT_FALSE(c.link.GetInstPart("IN,R,", &record));
    EXPECT_FALSE(c.link.GetInstrument(nullptr));
    EXPECT_TRUE(c.line->writes().isEmpty());
}

// A reply that comes after its read returned (a slow instrument answering a request and its resend)
// belongs to no record: the caller's record may be gone by then.
TEST_F(InstrumentRead, AReplyAfterTheReadReturnedReachesNoRecord)
{
    // The table read and the latest-history read each lend the record in their own way, so both
    // are checked.
    for (const bool romNo : {true, false}) {
        SCOPED_TRACE(romNo ? "GetRomNo" : "GetLatestHistory");
        clsInstrument local;
        ASSERT_TRUE(romNo ? c.link.GetRomNo(&local) : c.link.GetLatestHistory(&local));
        // The latest-history read never touches the serial number, which keeps its default of 20
        // dashes.
        ASSERT_EQ(local.SerialNo(), romNo ? QStringLiteral("VQ35-0001234") : QString(20, QLatin1Char('-')));
        c.line->deliver(uclTnif::BuildFrame("IN,R,LATE-0001", uclTnif::EOT));
        // The wait ends once the late frame appears in the serial log, so the checks below run
        // after it was received.
        c.link.WaitWhile([&] { return !c.serialLog().contains(QStringLiteral("LATE-0001")); });
        c.link.PumpReception();
        EXPECT_EQ(local.SerialNo(), romNo ? QStringLiteral("VQ35-0001234") : QString(20, QLatin1Char('-')));
        EXPECT_EQ(c.link.Instrument(), nullptr);
        EXPECT_TRUE(c.serialLog().contains(QStringLiteral("<<< Discarded: no request waits for it >>>")));
    }
}
