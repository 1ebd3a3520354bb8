/*
 * Tests of the settings upload against a simulated instrument on a connected link. Each test reads
 * a record from the simulator, changes some settings and calls SetInstrument. It then checks the
 * exact frames sent, the change flags left on the record, the values the simulator stored and the
 * upload lines in the serial log.
 */
#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/ConnectedLink.h"

#include <gtest/gtest.h>

namespace
{
class SettingsUpload : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.connect());
        ASSERT_TRUE(c.link.GetInstrument(&record));
        // Drops the frames of the connect and the read, so each test compares only its own.
        c.clearRequests();
    }
    bool logged(const char *start) const { return c.serialLog().contains(QString::fromLatin1(start)); }

    ConnectedLink c;
    clsInstrument record;
};
} // namespace

TEST_F(SettingsUpload, OnlyTheChangedUserIdThenTheCommit)
{
    record.setUserID(QStringLiteral("NEWUSER"));
    EXPECT_TRUE(c.link.SetInstrument(&record));
    // Unchanged settings send nothing. The changed user ID goes out padded in its frame, and the
    // DW commit follows because a write went out.
    EXPECT_EQ(c.requests(), QList<QByteArray>({"XZ,W,NEWUSER         ", "DW,W,"}));
    EXPECT_EQ(record.Change_UserID(), 0);
    EXPECT_EQ(c.sim.userId, QStringLiteral("NEWUSER"));
    EXPECT_TRUE(logged("---Instrument Upload Started---"));
    EXPECT_TRUE(logged("---Instrument Upload Finished---"));
}

TEST_F(SettingsUpload, ChangedSettingsGoOutInTheirOrderAndClearTheirFlags)
{
    record.setStationList(64, QStringLiteral("North"));
    record.setIntervals(600);
    record.setLcdBackLight(30);
    record.setStationList(3, QStringLiteral("Gate"));
    record.setSerialNo(QStringLiteral("SN-2"));
    EXPECT_TRUE(c.link.SetInstrument(&record));
    // The frames keep the plan's order, not the order of the set calls. The serial number goes
    // first, then backlight 30 (001E), then interval 600 (0258), then the stations by number, 3
    // before 64 (0040).
    EXPECT_EQ(c.requests(),
              QList<QByteArray>({"IN,W,SN-2                ", "XT,W,001E", "XP,W,0258",
                                 "XS,W,0003,Gate            ", "XS,W,0040,North           ", "DW,W,"}));
    EXPECT_EQ(c.sim.settings.value("XP"), QStringLiteral("0258"));
    EXPECT_EQ(c.sim.stations[64], QStringLiteral("North"));
    EXPECT_EQ(record.Change_SerialNo(), 0);
    EXPECT_EQ(record.Change_Interval(), 0);
    EXPECT_EQ(record.Change_StationList(3), 0);
    EXPECT_EQ(record.Change_StationList(64), 0);
}

TEST_F(SettingsUpload, NothingChangedSendsNothing)
{
    // With nothing changed no frame goes out and the result is false, yet the log reads Finished;
    // a null record logs Failed.
    EXPECT_FALSE(c.link.SetInstrument(&record));
    EXPECT_TRUE(c.requests().isEmpty());
    EXPECT_TRUE(logged("---Instrument Upload Finished---"));
    EXPECT_FALSE(c.link.SetInstrument(nullptr));
    EXPECT_TRUE(logged("---Instrument Upload Failed---"));
}

TEST_F(SettingsUpload, FailedWriteSkipsEveryLaterWriteAndKeepsTheirFlags)
{
    record.setUserID(QStringLiteral("U"));
    record.setStationID(QStringLiteral("S"));
    record.setSerialNo(QStringLiteral("N"));
    record.setIntervals(120);
    // With no reply to the station-ID frame, the test expects that frame sent four times and
    // nothing sent after it.
    c.sim.injectFault(SimInstrument::Fault::NoReply, "XS,W,****", 4);
    EXPECT_FALSE(c.link.SetInstrument(&record));
    const QList<QByteArray> sent = c.requests();
    EXPECT_EQ(sent.first(), QByteArray("XZ,W,U               "));
    EXPECT_EQ(sent.count("XS,W,****,S               "), 4);
    EXPECT_EQ(sent.size(), 5) << "no serial number, interval or commit after the failure";
    // The user ID, written before the failure, is cleared; the failed and skipped writes keep
    // their flags at -1.
    EXPECT_EQ(record.Change_UserID(), 0);
    EXPECT_EQ(record.Change_StationID(), -1);
    EXPECT_EQ(record.Change_SerialNo(), -1);
    EXPECT_EQ(record.Change_Interval(), -1);
    EXPECT_TRUE(logged("---Instrument Upload Failed---"));
}

TEST_F(SettingsUpload, AlarmPointsOnTheSerialLineGoOutInEachPass)
{
    record.setGasPoint(0, 1);
    record.setWarning(0, 10.0f);
    EXPECT_TRUE(c.link.SetInstrument(&record));
    const QByteArray warning = "A1,W, 10.0,*****,*****,*****,*****";
    // The warning point goes out in every pass, three sends here, because its flag clears only
    // when the reply repeats the sent frame.
    EXPECT_EQ(c.requests(), QList<QByteArray>({warning, warning, warning, "DW,W,"}));
    EXPECT_EQ(record.Change_Warn(0), -1) << "the serial reply never matches the frame sent";
}

TEST_F(SettingsUpload, ValueTooWideForTheInstrumentIsRefusedWhole)
{
    QString shown;
    QObject::connect(&c.link, &uclTnif::InstMessage, [&](const QString &text) { shown = text; });
    record.setUserID(QStringLiteral("NEWUSER"));
    record.setGasPoint(0, 1);
    record.setWarning(0, 12345.6f); // "12345.6" would have gone out as "345.6"
    // The plan is refused before any send, so even the valid user ID is not written and keeps its
    // flag. The message names the field and the value, and it also goes to the serial log.
    EXPECT_FALSE(c.link.SetInstrument(&record));
    EXPECT_TRUE(c.requests().isEmpty());
    EXPECT_TRUE(shown.contains(QStringLiteral("Warning"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("12345.6"))) << shown.toStdString();
    EXPECT_TRUE(c.serialLog().contains(shown));
    EXPECT_TRUE(logged("---Instrument Upload Failed---"));
    EXPECT_EQ(record.Change_UserID(), -1);
    EXPECT_EQ(record.Change_Warn(0), -1);
}

TEST_F(SettingsUpload, ClockWriteIsAcknowledgedByItsEcho)
{
    const DateValue when = *DateValue::fromParts(2024, 3, 5, 14, 7, 9);
    EXPECT_TRUE(c.link.SetDateTime(when));
    EXPECT_EQ(c.requests(), QList<QByteArray>({"HC,W,240305140709"}));
    EXPECT_EQ(c.sim.clock().toString(QStringLiteral("yyMMddHHmm")), QStringLiteral("2403051407"));

    // A wrong echo of the clock frame makes the write fail and leaves the link status Failed.
    c.sim.injectFault(SimInstrument::Fault::WrongEcho, "HC,W,", 4);
    EXPECT_FALSE(c.link.SetDateTime(when));
    EXPECT_EQ(c.link.Status(), LinkStatus::Failed);
}
