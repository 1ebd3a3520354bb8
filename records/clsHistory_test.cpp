/*
 * Exercises clsHistory on 256-byte history blocks that EventImageBuilder places in an image and
 * cuts back out. HeaderOn and HistoryBlock build the block, and DecodeHistory walks it with
 * SetHeader and then SetData until the FF end mark. The decode tests check the date rows, the gas
 * results, the bump flag in Sampling, and how damaged blocks set Error. The field test covers
 * table bounds, judge rounding and ClearDatas. The HistoryStore fixture attaches each decoded
 * record to one instrument with ROM number 21, then checks HistoryUpdate's Log_Head, cHistory and
 * Bump rows in a temporary database and ReLoad's ordering and reset.
 */
#include "records/clsHistory.h"

#include "core/clsInstrument.h"
#include "testsupport/EventImageBuilder.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TempDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
using Header = LogImageBuilder::Header;
using GasBlock = LogImageBuilder::GasBlock;
using B = EventImageBuilder;

// The DateValue that a header made by HeaderOn for the same day decodes to; the time 9:30:00
// matches HeaderOn's.
DateValue Day(int day)
{
    return DateValue::fromDate(QDate(2024, 1, day), QTime(9, 30, 0));
}

// A header dated on the day of January 2024, with gas blocks of the given point bytes (slots 0, 1 ...).
Header HeaderOn(int day, std::initializer_list<quint8> pointBytes = {0x11})
{
    Header header;
    header.date = LogImageBuilder::Date(2024, 1, day, 9, 30, 0);
    // Drops the builder's default gas blocks, so only the given point bytes make blocks; an empty
    // list gives a header with no gas block at all.
    header.gases.clear();
    // The code rises by one per block and the name check runs after the increment, so the first
    // block (code 0x02) is CH4 and every later one is O2.
    quint8 code = 0x02;
    for (quint8 point : pointBytes) {
        GasBlock gas;
        gas.code = code++;
        gas.name = code == 0x03 ? QStringLiteral("CH4") : QStringLiteral("O2");
        gas.pointAndUnit = point;
        header.gases.push_back(gas);
    }
    return header;
}

QByteArray HistoryBlock(const Header &header, const QByteArray &entries, bool endMark = true)
{
    EventImageBuilder image;
    // Block 0 of the history area; the 256-byte slice is the block size every decode here assumes.
    const qint32 o = image.PutBlock(B::HistoryArea, 0, header, entries, endMark);
    return image.Slice(o, 256);
}

// Decodes as the collection does; separators between entries are passed over.
bool DecodeHistory(clsHistory &record, const QByteArray &block)
{
    qint16 st = 0;
    if (!record.SetHeader(block, st))
        return false;
    // The entry list starts two bytes past where SetHeader leaves st.
    st += 2;
    for (;;) {
        // st < 255 keeps the read of st + 1 inside the 256-byte block. Only one EE EE pair is
        // skipped per turn, so a second pair in a row reaches SetData and fails.
        if (st < 255 && quint8(block.at(st)) == 0xEE && quint8(block.at(st + 1)) == 0xEE)
            st += 2;
        // An FF at an entry position ends the block successfully; at st 256 there is no check, so
        // SetData gets a position past the block and fails.
        if (st < 256 && quint8(block.at(st)) == 0xFF)
            return true;
        if (!record.SetData(block, st))
            return false;
    }
}
} // namespace

TEST(HistoryDecode, EntriesFillTheRowOfTheBlocksDate)
{
    struct Case {
        const char *what;
        Header header;
        QByteArray entries;
        qint16 dcount;
        qint16 bump;
        float before0, after0, judge0, before1, after1, judge1;
    };
    // Gas-0 results read -101 after ClearDatas when no entry set them.
    const float none = -101.0f;
    // Worked values: 0x01F4 is 500, and with the one decimal place of point byte 0x11 it reads 50.
    // 0x2710 with two places reads 100. Bump judge bytes 1 and 0 read back as 2 and 1. An entry of
    // a gas with no gas block leaves Dcount at 0, because no row is made.
    const Case cases[] = {
        {"calibration, one place", HeaderOn(3), B::CalibrationEntry(0x60, 0x01F4, 0xFFFF), 1, 0, 50, none, 0,
         none, none, 0},
        {"bump tests of two gases", HeaderOn(3, {0x00, 0x00}),
         B::BumpEntry(0x70, 100, 90, 1) + B::BumpEntry(0x71, 50, 40, 0), 1, 1, 100, 90, 2, 50, 40, 1},
        {"with a separator", HeaderOn(3, {0x00, 0x00}),
         B::BumpEntry(0x70, 100, 90, 1) + QByteArray::fromHex("EEEE") + B::BumpEntry(0x71, 50, 40, 0), 1, 1,
         100, 90, 2, 50, 40, 1},
        {"markers and two places", HeaderOn(3, {0x02}), B::CalibrationEntry(0x60, 0xDDDD, 0xFEFE), 1, 0, -121,
         -118, 0, none, none, 0},
        {"two places", HeaderOn(3, {0x02}), B::CalibrationEntry(0x60, 0x2710, 0x0005), 1, 0, 100, 0.05f, 0,
         none, none, 0},
        {"a later entry of the gas overwrites", HeaderOn(3, {0x00}),
         B::CalibrationEntry(0x60, 1, 2) + B::CalibrationEntry(0x60, 3, 4), 1, 0, 3, 4, 0, none, none, 0},
        {"no gas block: passed over", HeaderOn(3, {}), B::CalibrationEntry(0x60, 0x01F4, 0xFFFF), 0, 0, none,
         none, 0, none, none, 0},
        {"gas 1 not defined: passed over", HeaderOn(3), B::CalibrationEntry(0x61, 7, 8), 0, 0, none, none, 0,
         none, none, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clsHistory record;
        ASSERT_TRUE(DecodeHistory(record, HistoryBlock(c.header, c.entries)));
        EXPECT_FALSE(record.Error());
        EXPECT_EQ(record.Dcount(), c.dcount);
        // Sampling is 1 after bump entries (70 hex + gas) and 0 after calibration entries (60 hex
        // + gas).
        EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Sampling).toInt(), c.bump);
        EXPECT_FLOAT_EQ(record.Before(0, 0), c.before0);
        EXPECT_FLOAT_EQ(record.After(0, 0), c.after0);
        EXPECT_FLOAT_EQ(record.Judge(0, 0), c.judge0);
        // With no date row held, the row-0 date, gas-1 and name checks do not apply.
        if (c.dcount > 0) {
            EXPECT_EQ(record.Dates(0), Day(3));
            // A case's none for gas 1 reads 0, because ClearDatas never resets gas 1 and
            // HistoryEntry starts its values at 0.
            EXPECT_FLOAT_EQ(record.Before(1, 0), c.before1 == none ? 0.0f : c.before1); // gas 1 starts at 0
            EXPECT_FLOAT_EQ(record.After(1, 0), c.after1 == none ? 0.0f : c.after1);
            EXPECT_FLOAT_EQ(record.Judge(1, 0), c.judge1);
            EXPECT_EQ(record.GasName(0, 0), c.header.gases[0].name);
        }
    }
}

TEST(HistoryDecode, BlocksOfOtherDatesAddRows)
{
    clsHistory record;
    ASSERT_TRUE(DecodeHistory(record, HistoryBlock(HeaderOn(1), B::CalibrationEntry(0x60, 10, 20))));
    // The same date goes back into row 0 and overwrites it: 11 with one place gives the 1.1
    // checked below.
    ASSERT_TRUE(DecodeHistory(record, HistoryBlock(HeaderOn(1), B::CalibrationEntry(0x60, 11, 21)))); // same date
    // A new date opens row 1; judge byte 4 is stored as 5.
    ASSERT_TRUE(DecodeHistory(record, HistoryBlock(HeaderOn(2), B::BumpEntry(0x70, 12, 22, 4))));
    EXPECT_EQ(record.Dcount(), 2);
    EXPECT_FLOAT_EQ(record.Before(0, 0), 1.1f);
    EXPECT_EQ(record.Dates(1), Day(2));
    EXPECT_FLOAT_EQ(record.Judge(0, 1), 5.0f);
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Sampling).toInt(), 1); // follows the last entry

    // A 302nd date has no row.
    ASSERT_TRUE(record.setDcount(301));
    // With all 301 rows held, a block of a new date still decodes its header, but its entry has no
    // row to go into, so SetData fails and sets Error.
    qint16 st = 0;
    const QByteArray block = HistoryBlock(HeaderOn(4), B::CalibrationEntry(0x60, 1, 1));
    ASSERT_TRUE(record.SetHeader(block, st));
    st += 2;
    EXPECT_FALSE(record.SetData(block, st));
    EXPECT_TRUE(record.Error());
}

TEST(HistoryDecode, DamagedBlocksFailAndSetError)
{
    struct Case {
        const char *what;
        Header header;
        QByteArray entries;
        bool endMark;
    };
    // Gives the gas block the code of gas 2, which the record does not keep, so SetHeader fails.
    Header thirdGas = HeaderOn(3);
    thirdGas.gases[0].code = 0x44;
    // The entry list starts 96 bytes into the block, which leaves 160 bytes. That fits exactly 32
    // five-byte calibration entries with no room for FF. With 31 entries, the 5 bytes of the bump
    // entry fill the block, and its judge byte would be the 161st.
    const qint32 listAt = 60 + 26 + 1 + 7 + 2;
    const Case cases[] = {
        {"entry for gas 2", HeaderOn(3), B::CalibrationEntry(0x62, 1, 1), true},
        {"bump entry for gas 2", HeaderOn(3), B::BumpEntry(0x72, 1, 1, 0), true},
        {"two separators in a row", HeaderOn(3), QByteArray::fromHex("EEEEEEEE"), true},
        {"gas block for gas 2", thirdGas, {}, true},
        {"no end mark", HeaderOn(3), B::CalibrationEntry(0x60, 1, 1).repeated((256 - listAt) / 5), false},
        {"entry cut by the block's end", HeaderOn(3),
         B::CalibrationEntry(0x60, 1, 1).repeated((256 - listAt) / 5 - 1) + QByteArray::fromHex("7000010002"),
         false}, // a bump entry that needs one byte more
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clsHistory record;
        // left() keeps the entries inside the block; endMark false leaves out the FF, so decoding
        // runs to the block's end.
        EXPECT_FALSE(DecodeHistory(record, HistoryBlock(c.header, c.entries.left(256 - listAt), c.endMark)));
        EXPECT_TRUE(record.Error());
        EXPECT_FALSE(record.LastFailure().isEmpty());
    }
}

TEST(HistoryFields, TableBoundsJudgeRoundingAndClearing)
{
    clsHistory record;
    // With point byte 0x00 the gas-1 before value reads 5; it is used below to show that
    // ClearDatas leaves gas 1 alone.
    ASSERT_TRUE(DecodeHistory(record, HistoryBlock(HeaderOn(3, {0x00, 0x00}), B::BumpEntry(0x71, 5, 6, 0))));
    bool ok = true;
    record.Dates(301, &ok);
    EXPECT_FALSE(ok);
    record.Before(2, 0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(record.setBefore(0, -1, 1.0f));
    EXPECT_FALSE(record.setDcount(302));
    // Row 300 is the last of the 301 rows and still answers ok.
    record.Before(1, 300, &ok);
    EXPECT_TRUE(ok);

    const struct {
        float set;
        float got;
    } judges[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {-1.5f, -2.0f}};
    for (const auto &j : judges) {
        ASSERT_TRUE(record.setJudge(0, 0, j.set));
        EXPECT_FLOAT_EQ(record.Judge(0, 0), j.got);
    }
    // 40000 does not fit 16 bits, so nothing is stored.
    EXPECT_FALSE(record.setJudge(0, 0, 40000.0f));

    record.ClearDatas();
    EXPECT_EQ(record.Dcount(), 0);
    EXPECT_EQ(record.DataCount(), 0);
    EXPECT_FLOAT_EQ(record.Before(0, 0), -101.0f);
    // Row 0 of gas 1 keeps the 5 decoded above, while gas 0 is back at -101.
    EXPECT_FLOAT_EQ(record.Before(1, 0), 5.0f); // gas 1 keeps its results
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Sampling).toInt(), 0);
    // The cleared header holds 16 dashes for UserID.
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::UserID).toString(), QString(16, QLatin1Char('-')));
    EXPECT_TRUE(GasListInfoSource::IsEmpty(record.GasListInfo(1, GasInfoField::Name)));
}

class HistoryStore : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid());
        // This number reappears as the stored RomNum of every history row.
        instrument.setRomNumber(21);
    }
    std::shared_ptr<clsHistory> Record(const Header &header, const QByteArray &entries)
    {
        auto record = std::make_shared<clsHistory>();
        EXPECT_TRUE(DecodeHistory(*record, HistoryBlock(header, entries)));
        record->setInstrument(&instrument);
        return record;
    }
    // The number of rows a query returns.
    int Rows(const QString &sql) { return db.Query(sql).RecordCount(); }

    TempDatabase db;
    clsInstrument instrument;
};

TEST_F(HistoryStore, OneRowPerInstrumentAndKindWithOneResultRowPerDate)
{
    auto first = Record(HeaderOn(1), B::CalibrationEntry(0x60, 0x01F4, 0x00C8));
    // The stored Dcount below is 0, because the later record rewrites the row with its own header
    // values.
    first->setGasBaseInfo(BaseInfoField::Dcount, 9);
    ASSERT_TRUE(first->HistoryUpdate()) << first->LastFailure().toStdString();
    // Marks the stored date so the rewrite can be seen: Dates must be later than 3.0 afterwards.
    ASSERT_TRUE(db.Execute(QStringLiteral("Update Log_Head Set Dates = 3.0;")));
    // Day 1 is already stored under the row, so only the Log_Head row is written again.
    ASSERT_TRUE(first->HistoryUpdate()); // writes the row anew, adds no result
    Header later = HeaderOn(2);
    later.logNo = 7;
    // The same instrument and kind reuse Log_Head SeqNo 1 and add day 2 as a second cHistory row.
    ASSERT_TRUE(Record(later, B::CalibrationEntry(0x60, 1, 2))->HistoryUpdate());
    // A bump record has its own Log_Head row (SeqNo 2, Types 10) and writes a Bump row, not a
    // cHistory row.
    ASSERT_TRUE(Record(HeaderOn(2, {0x00}), B::BumpEntry(0x70, 30, 20, 1))->HistoryUpdate());

    DbRecordSet head = db.Query(QStringLiteral("Select * From Log_Head Order By SeqNo;"));
    ASSERT_EQ(head.RecordCount(), 2);
    EXPECT_EQ(head.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(head.TextField(QStringLiteral("Names")), QStringLiteral("Calibration Histories"));
    EXPECT_EQ(head.IntField(QStringLiteral("Types")), 3);
    // The default -1 would show a NULL; a calibration row stores Sampling 0.
    EXPECT_EQ(head.IntField(QStringLiteral("Sampling"), -1), 0);
    EXPECT_EQ(head.IntField(QStringLiteral("LogNo")), 7); // the latest record's values
    EXPECT_EQ(head.IntField(QStringLiteral("Dcount")), 0);
    EXPECT_GT(head.DateField(QStringLiteral("Dates")).value(), 3.0);
    EXPECT_EQ(head.IntField(QStringLiteral("RomNum")), 21);
    EXPECT_EQ(head.TextField(QStringLiteral("FolderID")), QStringLiteral("-----"));
    // The header has one gas block, so the second gas's columns stay NULL.
    EXPECT_TRUE(head.IsNull(QStringLiteral("Gas2Name")));
    head.MoveNext();
    EXPECT_EQ(head.TextField(QStringLiteral("Names")), QStringLiteral("Bump Test"));
    EXPECT_EQ(head.IntField(QStringLiteral("Types")), 10);
    EXPECT_EQ(head.IntField(QStringLiteral("Sampling")), 1);

    DbRecordSet results = db.Query(QStringLiteral("Select * From cHistory Order By SeqNo;"));
    ASSERT_EQ(results.RecordCount(), 2);
    EXPECT_EQ(results.IntField(QStringLiteral("RelNo")), 1);
    EXPECT_EQ(results.DateField(QStringLiteral("Dates")), Day(1));
    EXPECT_EQ(results.TextField(QStringLiteral("Gas1Name")), QStringLiteral("CH4"));
    // The one decimal place of point byte 0x11.
    EXPECT_EQ(results.IntField(QStringLiteral("Gas1Point")), 1);
    // 0x01F4 (500) and 0x00C8 (200) with one place.
    EXPECT_DOUBLE_EQ(results.RealField(QStringLiteral("Gas1Before")), 50.0);
    EXPECT_DOUBLE_EQ(results.RealField(QStringLiteral("Gas1After")), 20.0);
    EXPECT_EQ(results.TextField(QStringLiteral("SerialNo")), QStringLiteral("SN0001"));
    DbRecordSet bumps = db.Query(QStringLiteral("Select * From Bump;"));
    ASSERT_EQ(bumps.RecordCount(), 1);
    EXPECT_EQ(bumps.IntField(QStringLiteral("RelNo")), 2);
    // Judge byte 1 is stored as 2.
    EXPECT_EQ(bumps.IntField(QStringLiteral("Gas1Judge")), 2);
}

TEST_F(HistoryStore, RecordsThatStoreNothingOrOnlyTheirRow)
{
    // A header with no gas block and no entries holds no date, so HistoryUpdate writes the
    // Log_Head row alone.
    Header quoted = HeaderOn(1, {});
    quoted.serialNo = "O'Brien";
    ASSERT_TRUE(Record(quoted, {})->HistoryUpdate()); // no dates: the row alone
    // The serial number with a quote is stored as given and is found with the quote doubled in
    // SQL.
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head Where SerialNo = 'O''Brien' And Types = 3;")), 1);

    auto flagged = Record(HeaderOn(1), B::CalibrationEntry(0x60, 1, 1));
    flagged->setError(true);
    // A record with Error set answers true but stores nothing; only the quoted row exists below.
    EXPECT_TRUE(flagged->HistoryUpdate());
    auto unattached = Record(HeaderOn(1), B::CalibrationEntry(0x60, 1, 1));
    unattached->setInstrument(nullptr);
    // Without an instrument, HistoryUpdate fails.
    EXPECT_FALSE(unattached->HistoryUpdate());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head;")), 1);
    EXPECT_EQ(Rows(QStringLiteral("Select * From cHistory;")), 0);
}

TEST_F(HistoryStore, AFailureLeavesTheStoredRowAsItWas)
{
    ASSERT_TRUE(Record(HeaderOn(1), B::CalibrationEntry(0x60, 1, 1))->HistoryUpdate());
    ASSERT_TRUE(db.Execute(QStringLiteral("Update Log_Head Set Dates = 3.0;")));
    // Without cHistory, adding the day-2 result fails inside the transaction, after the old
    // Log_Head row has been deleted.
    ASSERT_TRUE(db.Execute(QStringLiteral("Drop Table cHistory;")));
    auto record = Record(HeaderOn(2), B::CalibrationEntry(0x60, 1, 1));
    EXPECT_FALSE(record->HistoryUpdate());
    EXPECT_FALSE(record->LastFailure().isEmpty());
    DbRecordSet head = db.Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1); // the delete of the old row was undone
    // The rolled-back transaction leaves the marked date in place.
    EXPECT_DOUBLE_EQ(head.DateField(QStringLiteral("Dates")).value(), 3.0);
}

TEST_F(HistoryStore, ReLoadGivesNewestDateFirstAndNothingLeftOver)
{
    // Stored out of date order; each before value reads back as the day number (day * 10 with one
    // place).
    for (int day : {3, 1, 2})
        ASSERT_TRUE(Record(HeaderOn(day), B::CalibrationEntry(0x60, quint16(day * 10), 5))->HistoryUpdate());
    ASSERT_TRUE(Record(HeaderOn(5, {0x00}), B::BumpEntry(0x70, 8, 9, 2))->HistoryUpdate());
    // Row 9 has only SeqNo and Types, and its one cHistory row holds only SeqNo and RelNo, so all
    // its results and dates are NULL.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types) Values (9, 3);")));
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into cHistory (SeqNo, RelNo) Values (50, 9);")));

    clsHistory view;
    // Fills the view with a two-gas day-7 block first, so the checks below show that ReLoad leaves
    // none of it behind.
    ASSERT_TRUE(DecodeHistory(view, HistoryBlock(HeaderOn(7, {0x00, 0x00}), B::BumpEntry(0x71, 1, 1, 1))));
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    ASSERT_EQ(view.DataCount(), 3);
    const int days[] = {3, 2, 1};
    for (qint16 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.Dates(i), Day(days[i]));
        EXPECT_FLOAT_EQ(view.Before(0, i), days[i]);
        EXPECT_FLOAT_EQ(view.Judge(0, i), 0.0f);
        EXPECT_EQ(view.GasName(0, i), QStringLiteral("CH4"));
        // NULL Gas2 columns read as -101, with an empty name.
        EXPECT_FLOAT_EQ(view.Before(1, i), -101.0f); // Gas2 columns are NULL
        EXPECT_EQ(view.GasName(1, i), QString());
    }
    EXPECT_EQ(view.Dates(3), DateValue(0.0)); // nothing of the decoded block remains
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::SerialNo).toString(), QStringLiteral("SN0001"));
    EXPECT_EQ(view.GasListInfo(0, GasInfoField::Point).toInt(), 1);

    view.setSeqNo(2);
    ASSERT_TRUE(view.ReLoad());
    ASSERT_EQ(view.DataCount(), 1);
    // Bump judge byte 2 was stored as 3.
    EXPECT_FLOAT_EQ(view.Judge(0, 0), 3.0f);
    EXPECT_FLOAT_EQ(view.Judge(1, 0), -101.0f);
    // Row 1 is back at -101, although SeqNo 1 filled it before this reload.
    EXPECT_FLOAT_EQ(view.Before(0, 1), -101.0f);

    // NULL result columns, NULL dates: the dates stay empty, never the time of the reload.
    view.setSeqNo(9);
    ASSERT_TRUE(view.ReLoad());
    ASSERT_EQ(view.DataCount(), 1);
    EXPECT_FLOAT_EQ(view.Before(0, 0), -101.0f);
    EXPECT_FALSE(view.Dates(0).isValid());
    EXPECT_EQ(view.Dates(0).toGeneralDate(), QString());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Dates).value<DateValue>().toYmdHms(), QString());
    // A NULL point reads -101.
    EXPECT_EQ(view.GasListInfo(0, GasInfoField::Point).toInt(), -101);

    view.setSeqNo(10);
    // No Log_Head row has SeqNo 10. The load fails and leaves the defaults, such as 20 dashes for
    // SerialNo.
    EXPECT_FALSE(view.ReLoad());
    EXPECT_EQ(view.DataCount(), 0);
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::SerialNo).toString(), QString(20, QLatin1Char('-')));
}
