/*
 * Pins the log kind registry: a parameterised table checks every field of each stored kind and
 * that all three lookups reach the same entry, and edge tests cover tree order, unknown types and
 * letters, and the alarm and range constants. The cell tests insert one stored value into a fresh
 * database, read the row back through Db and compare the column reader's text, covering NULL,
 * text, infinite and out-of-range numbers. Stored dates are checked the same way on Power_Event.
 */
#include "core/LogKindRegistry.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using namespace LogKindRegistry;

// The expected registry entry of one kind, field for field; eventColumns is a count compared with
// the span's size, and secondTable is nullptr where the kind has a single detail table.
struct KindCase {
    const char *name;
    qint32 type;
    int captionId;
    char16_t folderLetter;
    char16_t itemLetter;
    const char *firstTable;
    const char *secondTable;
    bool trendFile;
    const char *title;
    size_t eventColumns;
    const char *reportTitle;
    bool tablesMadeElsewhere;
};

class KindTable : public ::testing::TestWithParam<KindCase>
{
};

// Comparing the letter lookups' pointers with Find's also catches a duplicate letter on an earlier
// entry, since the scan would then stop at that other kind.
TEST_P(KindTable, TypeAndBothLettersFindTheSameEntry)
{
    const KindCase &c = GetParam();
    const LogKind *kind = Find(c.type);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->captionId, c.captionId);
    EXPECT_EQ(kind->folderLetter, QChar(c.folderLetter));
    EXPECT_EQ(kind->itemLetter, QChar(c.itemLetter));
    EXPECT_STREQ(kind->detailTables[0], c.firstTable);
    EXPECT_STREQ(kind->detailTables[1], c.secondTable);
    EXPECT_EQ(kind->trendFile, c.trendFile);
    EXPECT_STREQ(kind->exportTitle, c.title);
    EXPECT_EQ(kind->eventColumns.size(), c.eventColumns);
    EXPECT_STREQ(kind->reportTitle, c.reportTitle);
    EXPECT_EQ(kind->tablesMadeElsewhere, c.tablesMadeElsewhere);
    EXPECT_EQ(IsEventKind(c.type), c.eventColumns > 0);
    EXPECT_EQ(ByFolderLetter(QChar(c.folderLetter)), kind);
    EXPECT_EQ(ByItemLetter(QChar(c.itemLetter)), kind);
}

// Listed by type, which skips 4; the tree order is checked on its own below, and each case's name
// becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    EveryStoredKind, KindTable,
    ::testing::Values(
        KindCase{"IntervalTrend", 1, 5624, u'I', u'G', "Interval_Data", "Interval_Event", true,
                 "VQ-3500 Data Sample (Interval Trend)", 0, "  (Interval Trend)", false},
        KindCase{"AlarmTrend", 2, 5625, u'A', u'K', "Alarm_Data", nullptr, true, "VQ-3500 Data Sample (Alarm Trend)", 0,
                 "  (Alarm Trend)", false},
        KindCase{"CalibrationHistory", 3, 5673, u'D', u'H', "cHistory", nullptr, false,
                 "VQ-3500 Data Sample (Cal. History)", 0, "  (Calibration History)", false},
        KindCase{"AlarmEvents", 5, 5627, u'E', u'V', "Alarm_Event", nullptr, false,
                 "VQ-3500 Data Sample (Alarm Events)", 2, "  (Alarm Event)", false},
        KindCase{"TroubleEvents", 6, 5628, u'B', u'W', "Trouble_Event", nullptr, false,
                 "VQ-3500 Data Sample (Trouble Events)", 2, "  (Trouble Event)", false},
        KindCase{"PowerEvents", 7, 5629, u'R', u'P', "Power_Event", nullptr, false,
                 "VQ-3500 Data Sample (Power Events)", 1, "  (Power Event)", false},
        KindCase{"SensorChangeHistory", 8, 5630, u'X', u'Q', "SensorHistory", nullptr, false,
                 "VQ-3500 Data Sample (Sensor History)", 3, "  (Sensor History)", true},
        KindCase{"BarHole", 9, 5677, u'J', u'a', "Interval_Data", "Interval_Event", true,
                 "VQ-3500 Data Sample (Bar Hole)", 0, "  (Bar Hole)", false},
        KindCase{"BumpTest", 10, 5678, u'N', u'b', "Bump", nullptr, false, "VQ-3500 Data Sample (Bump Test)", 0,
                 "  (Bump Test)", false},
        KindCase{"SnapShot", 11, 5679, u'O', u'c', "SnapShot", nullptr, false, "VQ-3500 Data Sample (Snap Shot)", 0,
                 "  (Snap Shot)", false}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

// Every stored kind, no other, in the Data page's tree order (power events only with the -3500 switch).
TEST(KindTableEdges, EveryKindInTreeOrder)
{
    std::vector<qint32> types;
    for (const LogKind &kind : All())
        types.push_back(kind.type);
    // Bar hole, bump test and snap shot follow interval trend before the alarm trend, so
    // reordering Kinds fails here.
    EXPECT_EQ(types, (std::vector<qint32>{1, 9, 10, 11, 2, 3, 5, 6, 7, 8}));
}

TEST(KindTableEdges, KindsWithoutAnEntryAndLettersOfNoKind)
{
    // Types 0 and 12 lie on either side of the stored ones, and a print-only type must not be
    // found either.
    EXPECT_EQ(Find(0), nullptr);
    EXPECT_EQ(Find(LastCalibration), nullptr); // a print report, never stored
    EXPECT_EQ(Find(12), nullptr);
    EXPECT_EQ(ByItemLetter(QChar()), nullptr);
    // Interval trend's entry letter is 'G', so the lowercase form must miss, while 'a', 'b' and
    // 'c' are real entry letters.
    EXPECT_EQ(ByItemLetter(u'g'), nullptr); // letters compare with case
    EXPECT_EQ(ByFolderLetter(u'#'), nullptr);
    // Bar hole (9) counts as interval and alarm trend (2) does not; bump test (10) counts as
    // history and snap shot (11) does not.
    EXPECT_TRUE(IsIntervalKind(9));
    EXPECT_FALSE(IsIntervalKind(2));
    EXPECT_TRUE(IsHistoryKind(10));
    EXPECT_FALSE(IsHistoryKind(11));
}

TEST(KindTableEdges, AlarmMomentAndRangeCodes)
{
    EXPECT_EQ(AlarmMomentSample, 360);
    // The row is the sample plus one for the heading row, so changing the sample moves the row
    // with it.
    EXPECT_EQ(AlarmMomentRow, 361);
    EXPECT_TRUE(IsRangeCode(-173.0));
    // The two neighbours just outside the codes must be rejected.
    EXPECT_TRUE(IsRangeCode(-175.0));
    EXPECT_FALSE(IsRangeCode(-172.0));
    EXPECT_FALSE(IsRangeCode(-176.0));
}

// One stored value of an event column and the cell every viewer shows for it.
struct CellCase {
    const char *name;
    qint32 type;
    // Indexes the kind's column span unchecked, so each case must name a column the kind has.
    int column; // index into the kind's event columns
    QVariant stored;
    const char *cell;
};

// Lets gtest show a failing case by its name rather than by the bytes of its QVariant.
void PrintTo(const CellCase &c, std::ostream *os) { *os << c.name; }

class EventCell : public ::testing::TestWithParam<CellCase>
{
  protected:
    // A new folder and database per case, so the single row each case inserts is the first and
    // only row read back.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(modMain::CreateDatabaseFile(dir.filePath(QStringLiteral("VQ3500.mdb"))));
        ASSERT_TRUE(db.Open(dir.filePath(QStringLiteral("VQ3500.mdb"))));
        // The sensor change history is never created by this program; a store from elsewhere has it.
        ASSERT_TRUE(db.Execute(QStringLiteral("Create Table SensorHistory (SeqNo INTEGER, RelNo INTEGER, "
                                              "Dates REAL, SensorNo INTEGER, GasName TEXT, FullScale REAL);")));
    }

    // Declared before db, so db is destroyed first and the database is closed before its folder is
    // removed.
    QTemporaryDir dir;
    Db db;
};

TEST_P(EventCell, StoredValueReadsAsItsCell)
{
    const CellCase &c = GetParam();
    const LogKind &kind = *Find(c.type);
    const EventColumn &column = kind.eventColumns[size_t(c.column)];
    const QString table = QLatin1String(kind.detailTables[0]);
    // The table and field come from the registry itself, so a renamed field breaks the insert; the
    // stored value is passed as a parameter, keeping its type, so "on" arrives as text and 1e30 as
    // a real.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into %1 (SeqNo, RelNo, %2) Values (1, 1, ?);")
                               .arg(table, QLatin1String(column.field)),
                           {c.stored}))
        << db.LastError().toStdString();
    // Read back with Select * so the reader sees the row as a viewer's record set would, all other
    // columns NULL.
    DbRecordSet row = db.OpenRecordset(QStringLiteral("Select * From %1;").arg(table));
    ASSERT_FALSE(row.Eof());
    EXPECT_EQ(column.read(row), QString::fromUtf8(c.cell));
}

// Power cases show every non-zero value reading as ON and anything not a 32-bit whole number, such
// as 1e30 or text, as empty; 12345 is whole but has no event name, so it also reads empty.
INSTANTIATE_TEST_SUITE_P(
    NullAndOutOfRange, EventCell,
    ::testing::Values(
        CellCase{"PowerOn", 7, 0, 1, "ON"}, CellCase{"PowerOnAsStoredTrue", 7, 0, -1, "ON"},
        CellCase{"PowerOff", 7, 0, 0, "OFF"}, CellCase{"PowerNull", 7, 0, Db::Null(), ""},
        CellCase{"PowerOutOfRange", 7, 0, 1e30, ""}, CellCase{"PowerNotANumber", 7, 0, QStringLiteral("on"), ""},
        CellCase{"AlarmCode", 5, 1, -104, "ALARM"}, CellCase{"AlarmNull", 5, 1, Db::Null(), ""},
        CellCase{"AlarmUnknownCode", 5, 1, 12345, ""},
        // 2^32 - 104 would wrap to the alarm code if it were cut to 32 bits.
        CellCase{"AlarmOutOfRange", 5, 1, qint64(4294967192LL), ""},
        CellCase{"AlarmInfinite", 5, 1, std::numeric_limits<double>::infinity(), ""},
        CellCase{"TroubleCode", 6, 1, -104, "ALARM"}, CellCase{"TroubleNull", 6, 1, Db::Null(), ""},
        CellCase{"TroubleBody", 6, 0, QStringLiteral("Body"), "Body"},
        CellCase{"AlarmGasNull", 5, 0, Db::Null(), ""},
        CellCase{"SensorNoNull", 8, 0, Db::Null(), ""}, CellCase{"SensorNo", 8, 0, 3, "3"},
        CellCase{"SensorFullScale", 8, 2, 100.5, "100.5"}),
    [](const ::testing::TestParamInfo<CellCase> &info) { return std::string(info.param.name); });

// One stored date value and the text StoredDateText must give for it.
struct StoredDateCase {
    const char *name;
    QVariant stored;
    const char *cell;
};

class StoredDate : public ::testing::TestWithParam<StoredDateCase>
{
};

// Power_Event is used for its Dates column, which the created database already holds; values far
// outside any representable date are expected to read as an empty cell like NULL.
TEST_P(StoredDate, ReadsAsGeneralDateOrEmpty)
{
    QTemporaryDir dir;
    ASSERT_TRUE(modMain::CreateDatabaseFile(dir.filePath(QStringLiteral("VQ3500.mdb"))));
    Db db;
    ASSERT_TRUE(db.Open(dir.filePath(QStringLiteral("VQ3500.mdb"))));
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Power_Event (SeqNo, RelNo, Dates) Values (1, 1, ?);"),
                           {GetParam().stored}));
    DbRecordSet row = db.OpenRecordset(QStringLiteral("Select * From Power_Event;"));
    EXPECT_EQ(StoredDateText(row, "Dates"), QString::fromUtf8(GetParam().cell));
}

INSTANTIATE_TEST_SUITE_P(NullAndOutOfRange, StoredDate,
                         ::testing::Values(StoredDateCase{"Null", Db::Null(), ""},
                                           StoredDateCase{"FarFuture", 8.64e304, ""},
                                           StoredDateCase{"FarPast", -7.97e23, ""},
                                           // 2024-03-07 09:05:00
                                           StoredDateCase{"Real", 45358.37847222222, "3/7/2024 9:05:00 AM"}),
                         [](const ::testing::TestParamInfo<StoredDateCase> &info) {
                             // Names each instantiated test after its case.
                             return std::string(info.param.name);
                         });

} // namespace
