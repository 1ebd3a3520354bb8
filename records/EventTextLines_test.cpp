// Event logs and calibration history taken from text lines.
#include "records/clsAlarmEvents.h"
#include "records/clsHistorys.h"
#include "records/clsPowerEvents.h"
#include "records/clsTroubleEvents.h"

#include "core/clsInstrument.h"
#include "testsupport/TrendFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{
// The line checks in SetDatas depend on length: the same "03C102" is accepted padded to 25 and
// rejected padded to 24.
QString Padded(const QString &text, int length)
{
    return text.leftJustified(length, QLatin1Char(' '));
}

QByteArray EventSerialLog(const TrendFolders &folders)
{
    QFile file(QDir(folders.Work()).filePath(QStringLiteral("SerialLog.log")));
    // A missing serial log reads as an empty array, so a startsWith check fails instead of
    // stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EventTextLines : public ::testing::Test
{
  protected:
    TrendFolders folders;
    // 2010-03-15 12:30:45, which the "100315123045" fields spell as yy mm dd hh nn ss.
    const DateValue logDate = *DateValue::fromParts(2010, 3, 15, 12, 30, 45);
};
} // namespace

TEST_F(EventTextLines, AnAlarmEventListingFillsOneEntryPerEventLine)
{
    clsAlarmEvents events;
    ASSERT_TRUE(events.SetDatas(Padded(QStringLiteral("03CAUSER-A    STATION-A"), 24), false));
    // The serial line announces 12 events, but DataCount ends at 2 because each event line resets
    // the count to the lines read.
    ASSERT_TRUE(events.SetDatas(Padded(QStringLiteral("03CBSN-EVENT-001 0012"), 21), false));
    // An event before the date line takes the date when it comes.
    ASSERT_TRUE(events.SetDatas(Padded(QStringLiteral("03C248"), 25), false));
    ASSERT_TRUE(events.SetDatas(Padded(QStringLiteral("03CD100315123045"), 24), false));
    ASSERT_TRUE(events.SetDatas(Padded(QStringLiteral("03C102"), 25), false));
    // Gas digit 0 is rejected because gases are numbered from 1.
    EXPECT_FALSE(events.SetDatas(Padded(QStringLiteral("03C002"), 25), false));
    EXPECT_FALSE(events.SetDatas(Padded(QStringLiteral("03C102"), 24), false));

    const auto log = events.Item(QStringLiteral("03 L"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("ae15123045"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("03/10"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::SerialNo).toString(), QStringLiteral("SN-EVENT-001"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::StationID).toString(), QStringLiteral("STATION-A"));
    // Entry 0 is the early "248" line (gas 2, stored as GasNo 1). Entry 1 is "102" (gas 1, stored
    // as GasNo 0), whose status "02" maps to -104.
    ASSERT_EQ(log->DataCount(), 2);
    EXPECT_EQ(log->GasNo(0), 1);
    // The event read before the date line was given the date line's time.
    EXPECT_EQ(log->Dates(0), logDate);
    EXPECT_EQ(log->GasNo(1), 0);
    EXPECT_EQ(log->Events(1), -104);
    EXPECT_EQ(log->Dates(1), logDate);

    clsInstrument instrument;
    // An instrument must be attached before Update, since the head row needs its ROM number.
    log->setInstrument(&instrument);
    ASSERT_TRUE(log->Update()) << log->LastFailure().toStdString();
    DbRecordSet rows = folders.Database().Query(QStringLiteral("Select * From Alarm_Event Order By SeqNo;"));
    // Both events become rows. A fresh head row means no duplicate check skips them.
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.DateField(QStringLiteral("Dates")), logDate);
}

TEST_F(EventTextLines, CountsStayWithinTheListAndRejectedLinesAreCollectedWhenTesting)
{
    clsTroubleEvents events;
    ASSERT_TRUE(events.SetDatas(Padded(QStringLiteral("01DBSN-EVENT-001 9999"), 21), false));
    // 9999 is cut to the list size, EventSlots - 1.
    EXPECT_EQ(events.Item(QStringLiteral("01 L"))->DataCount(), 1024);
    // In test mode a valid line is only checked: it returns true and stores nothing.
    EXPECT_TRUE(events.SetDatas(Padded(QStringLiteral("01D520"), 24), true));
    EXPECT_FALSE(events.SetDatas(Padded(QStringLiteral("01D020"), 24), true));
    EXPECT_FALSE(events.SetDatas(QStringLiteral("x1D0201234567890123456"), true));
    EXPECT_FALSE(events.SetDatas(QStringLiteral("01D02"), true));
    // Each collected line is preceded by CR LF. The short "01D02" is rejected but does not appear,
    // so not every rejected line is collected.
    EXPECT_EQ(events.FailLine(), QStringLiteral("\r\n") + Padded(QStringLiteral("01D020"), 24) +
                                     QStringLiteral("\r\nx1D0201234567890123456\r\n"));
    // A bad date sets Error also when testing.
    EXPECT_TRUE(events.SetDatas(Padded(QStringLiteral("02DD101315123045"), 24), true));
    EXPECT_TRUE(events.Item(QStringLiteral("02 L"))->Error());
}

TEST_F(EventTextLines, HistoryLinesOfOneDateShareARow)
{
    clsHistorys history;
    // Columns 3 to 14 hold the date and time, 15 to 19 the before value, 20 to 24 the after value,
    // and 25 to 34 the gas name.
    const QString line = QStringLiteral("xx100315123045 10.0 20.0CH4       ");
    ASSERT_TRUE(history.SetDatas(0, line, false));
    ASSERT_TRUE(history.SetDatas(1, QStringLiteral("xx100315123045 30.0 40.0O2        "), false));
    ASSERT_TRUE(history.SetDatas(2, QStringLiteral("xx100315123045 30.0 40.0H2S       "), false));
    // Another time starts a second row, so CH4, O2 and H2S of the first time share row 0.
    ASSERT_TRUE(history.SetDatas(0, QStringLiteral("xx100316000000  1.5  2.5CH4       "), false));
    const auto record = history.Item(QStringLiteral("01 L"));
    ASSERT_EQ(record->Dcount(), 2);
    EXPECT_EQ(record->Dates(0), logDate);
    EXPECT_FLOAT_EQ(record->Before(0, 0), 10.0f);
    EXPECT_FLOAT_EQ(record->After(1, 0), 40.0f);
    EXPECT_EQ(record->GasName(1, 0), QStringLiteral("O2"));
    EXPECT_FLOAT_EQ(record->Before(0, 1), 1.5f);

    // A line of 20 characters or fewer is rejected outright.
    EXPECT_FALSE(history.SetDatas(0, QStringLiteral("xx1003151230"), false));
    // The month 13 date marks Error yet adds no row. The embedded CR LF does not start a second
    // serial-log line, hence the single line break checked below.
    ASSERT_TRUE(history.SetDatas(0, QStringLiteral("xx101315123045 10.0 20.0\r\nforged"), false));
    EXPECT_TRUE(record->Error());
    EXPECT_EQ(record->Dcount(), 2);
    const QByteArray serial = EventSerialLog(folders);
    EXPECT_TRUE(serial.startsWith("<<< improper date in clsHistory.SetDatas() >>> xx101315123045"));
    EXPECT_EQ(serial.count("\r\n"), 1);

    // Starting from 2 rows, the 300 new dates stop at 300 rows, the AddHistory cap of DateRows -
    // 1.
    for (int day = 0; day < 300; ++day)
        record->AddHistory(0, logDate.addSeconds(day * 86400.0 + 60), 1, 2, QStringLiteral("CH4"), 1);
    EXPECT_EQ(record->Dcount(), 300);
    // A full list ignores even a date it already holds, so row 0 keeps its 10.0.
    record->AddHistory(0, logDate, 99, 99, QStringLiteral("CH4"), 1);
    EXPECT_FLOAT_EQ(record->Before(0, 0), 10.0f);
}

TEST_F(EventTextLines, PowerLinesAddEventsAndImproperOnesNone)
{
    clsPowerEvents power;
    ASSERT_TRUE(power.SetDatas(Padded(QStringLiteral("01FD1003151230451111"), 24), false));
    ASSERT_TRUE(power.SetDatas(Padded(QStringLiteral("01FD1003151330450000"), 24), false));
    // Hour 25 is improper, so no event is added, Error is set, and the line goes to the serial
    // log.
    ASSERT_TRUE(power.SetDatas(Padded(QStringLiteral("01FD1003152530450000"), 24), false));
    const auto record = power.Item(QStringLiteral("01 L"));
    ASSERT_EQ(record->DataCount(), 2);
    EXPECT_EQ(record->Dates(0), logDate);
    // Flags read "1111" as set and "0000" as clear.
    EXPECT_TRUE(record->Flags(0));
    EXPECT_FALSE(record->Flags(1));
    EXPECT_TRUE(record->Error());
    EXPECT_TRUE(EventSerialLog(folders).startsWith("<<< improper date in SetDataF0() >>> 01FD100315253045"));
}
