/*
 * Tests the instrument record's database operations on the fixture's temporary database. For
 * HistoryUpdate it checks the cLatestHist row written, one row per user, station and serial number
 * under the newest key, identity matched regardless of case or quotes, keys past 32767, and the
 * old row kept when the insert fails. For LoadDatabase it checks the Log_Head fields copied, the
 * values taken for null columns, and refused rows leaving the record untouched, with reasons in
 * the user's language. Two tests point Globals::DatabasePath at a missing or a damaged file.
 */
#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "testsupport/TempDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A blank user or station ID comes back as 16 dashes and a blank serial number as 20, both in the
// row HistoryUpdate stores and when LoadDatabase reads a null Log_Head column.
const QString kStoredDashes16(16, QLatin1Char('-'));
const QString kStoredDashes20(20, QLatin1Char('-'));

// Builds a record with only its identity set through the setters; every other field keeps a fresh
// clsInstrument's default.
clsInstrument Instrument(const QString &user, const QString &station, const QString &serial)
{
    clsInstrument r;
    r.setUserID(user);
    r.setStationID(station);
    r.setSerialNo(serial);
    return r;
}

struct Row {
    qint64 seqNo;
    QString user, station, serial;
};

std::vector<Row> LatestRows(TempDatabase &db)
{
    DbRecordSet rs = db.Query("Select SeqNo, UserID, StationID, SerialNo From cLatestHist Order By SeqNo;");
    std::vector<Row> rows;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        rows.push_back({rs.IntField("SeqNo"), rs.TextField("UserID"), rs.TextField("StationID"),
                        rs.TextField("SerialNo")});
    return rows;
}

bool operator==(const Row &a, const Row &b)
{
    return a.seqNo == b.seqNo && a.user == b.user && a.station == b.station && a.serial == b.serial;
}

void PrintTo(const Row &r, std::ostream *os)
{
    *os << r.seqNo << " " << r.user.toStdString() << "/" << r.station.toStdString() << "/"
        << r.serial.toStdString();
}

class InstrumentHistoryTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(db.IsValid()); }
    TempDatabase db;
};

TEST_F(InstrumentHistoryTest, UpdateWritesTheLatestCalibrationRow)
{
    clsInstrument r = Instrument("", "ST1", "SN100");
    r.setCalLimit(180);
    // Resolution 0.1f and one decimal place are expected back as Gas1Desit 0.1 and Gas1Point 1;
    // the full scale is not among the columns the update writes.
    r.SetGasDefinition(0, GasDefinition{"CO", true, 500, 0.1f, 1, "ppm"});
    r.setAutoCalib(0, 50);
    r.setCalibDate(0, DateValue(45366.5));
    r.setCalibBefore(0, 48.5f);
    r.setCalibAfter(0, 50);
    // WriteDates is taken to the whole second, so the checks below allow one second, 1/86400 of a
    // day, on either side of the update.
    const DateValue before = DateValue::now();
    QString error;
    ASSERT_TRUE(r.HistoryUpdate(&error)) << error.toStdString();

    DbRecordSet rs = db.Query("Select * From cLatestHist;");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.IntField("SeqNo"), 1);
    EXPECT_EQ(rs.TextField("UserID"), kStoredDashes16);
    EXPECT_EQ(rs.TextField("StationID"), "ST1");
    EXPECT_EQ(rs.TextField("SerialNo"), "SN100");
    EXPECT_GE(rs.DateField("WriteDates").value(), before.value() - 1.0 / 86400);
    EXPECT_LE(rs.DateField("WriteDates").value(), DateValue::now().value() + 1.0 / 86400);
    EXPECT_EQ(rs.IntField("CalLimit"), 180);
    EXPECT_EQ(rs.TextField("Gas1Name"), "CO");
    // A float goes in as the decimal the program writes for it, not its binary widening.
    EXPECT_EQ(rs.RealField("Gas1Desit"), 0.1);
    EXPECT_EQ(rs.IntField("Gas1Point"), 1);
    EXPECT_EQ(rs.TextField("Gas1Unit"), "ppm");
    EXPECT_TRUE(rs.YesNoField("Gas1Enable"));
    EXPECT_EQ(rs.RealField("Gas1AutoCal"), 50.0);
    EXPECT_EQ(rs.DateField("Gas1CalDate"), DateValue(45366.5));
    EXPECT_EQ(rs.RealField("Gas1Before"), 48.5);
    EXPECT_EQ(rs.RealField("Gas1After"), 50.0);
    EXPECT_TRUE(rs.IsNull("Gas2Name"));
}

TEST_F(InstrumentHistoryTest, UpdateOfACleanRecordKeepsTheNoValueMarkersAndDateSentinel)
{
    const clsInstrument r; // gas disabled, calibration values -101, date-time -101
    ASSERT_TRUE(r.HistoryUpdate());
    DbRecordSet rs = db.Query("Select * From cLatestHist;");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.YesNoField("Gas1Enable", true));
    EXPECT_EQ(rs.RealField("Gas1AutoCal"), -101.0);
    EXPECT_EQ(rs.DateField("Gas1CalDate"), DateValue(-101));
    EXPECT_EQ(rs.RealField("Gas1Before"), -101.0);
    EXPECT_EQ(rs.RealField("Gas1After"), -101.0);
    EXPECT_EQ(rs.TextField("SerialNo"), kStoredDashes20);
}

TEST_F(InstrumentHistoryTest, EachInstrumentKeepsOneRowUnderTheNewestKey)
{
    const clsInstrument a = Instrument("U1", "S1", "SN-A");
    const clsInstrument b = Instrument("U1", "S1", "SN-B");
    const clsInstrument aOtherStation = Instrument("U1", "S2", "SN-A");
    const clsInstrument aOtherUser = Instrument("U2", "S1", "SN-A");
    // a takes key 1 and b key 2; a's second update deletes key 1 and takes 3, so b's row stays and
    // a's moves under the newest key.
    ASSERT_TRUE(a.HistoryUpdate());
    ASSERT_TRUE(b.HistoryUpdate());
    ASSERT_TRUE(a.HistoryUpdate());
    EXPECT_EQ(LatestRows(db), (std::vector<Row>{{2, "U1", "S1", "SN-B"}, {3, "U1", "S1", "SN-A"}}));

    // Each of these differs from a only in station or only in user, so neither replaces a row and
    // both add one, making four.
    ASSERT_TRUE(aOtherStation.HistoryUpdate());
    ASSERT_TRUE(aOtherUser.HistoryUpdate());
    EXPECT_EQ(LatestRows(db).size(), 4u);
}

TEST_F(InstrumentHistoryTest, IdentityIsFoundAgainWhateverItsCaseOrQuotes)
{
    struct Case {
        clsInstrument first, second;
        Row expected;
    };
    // The first case differs only in letter case, and the second update is expected to replace the
    // first row with the new spelling; the others carry quotes and SQL text, which HistoryUpdate
    // binds as parameters.
    const std::vector<Case> cases = {
        {Instrument("sato", "tank-a", "ab12"),
         Instrument("SATO", "Tank-A", "AB12"),
         {2, "SATO", "Tank-A", "AB12"}},
        {Instrument("O'Brien", "Bay \"3\"", "SN'1"),
         Instrument("O'Brien", "Bay \"3\"", "SN'1"),
         {2, "O'Brien", "Bay \"3\"", "SN'1"}},
        {Instrument("x' Or '1'='1", "S", "N"),
         Instrument("x' Or '1'='1", "S", "N"),
         {2, "x' Or '1'='1", "S", "N"}},
    };
    // A bystander row of another instrument must survive every update.
    const Row bystander{1, "OTHER", "S", "N"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.user.toStdString());
        // Each case starts from the bystander alone under key 1; the first update takes key 2, the
        // second deletes that row before taking a key, and the test expects 2 again.
        ASSERT_TRUE(db.Execute("Delete From cLatestHist;"));
        ASSERT_TRUE(db.Execute(
            "Insert Into cLatestHist (SeqNo, UserID, StationID, SerialNo) Values (1,'OTHER','S','N');"));
        ASSERT_TRUE(c.first.HistoryUpdate());
        ASSERT_TRUE(c.second.HistoryUpdate());
        EXPECT_EQ(LatestRows(db), (std::vector<Row>{bystander, c.expected}));
    }
}

TEST_F(InstrumentHistoryTest, KeyGoesPast32767)
{
    // The next key after 32767 is expected to be 32768, not a 16-bit wrap to a negative number.
    ASSERT_TRUE(db.Execute(
        "Insert Into cLatestHist (SeqNo, UserID, StationID, SerialNo) Values (32767,'A','B','C');"));
    ASSERT_TRUE(Instrument("U", "S", "N").HistoryUpdate());
    EXPECT_EQ(LatestRows(db).back(), (Row{32768, "U", "S", "N"}));
}

TEST_F(InstrumentHistoryTest, OldRowStaysWhenTheNewOneCannotBeWritten)
{
    clsInstrument r = Instrument("U", "S", "N");
    r.setCalLimit(30);
    ASSERT_TRUE(r.HistoryUpdate());
    // The trigger aborts every insert with a disk-full message, after the update's delete has run
    // inside its transaction, which is then never committed.
    ASSERT_TRUE(db.Execute("Create Trigger refuse Before Insert On cLatestHist "
                           "Begin Select Raise(Abort, 'database or disk is full'); End;"));
    r.setCalLimit(60);
    QString error;
    EXPECT_FALSE(r.HistoryUpdate(&error));
    EXPECT_TRUE(error.contains("full")) << error.toStdString();

    DbRecordSet rs = db.Query("Select SeqNo, CalLimit From cLatestHist;");
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.IntField("SeqNo"), 1);
    EXPECT_EQ(rs.IntField("CalLimit"), 30);
}

TEST(InstrumentHistory, MissingDatabaseFileIsNoFailureAndChangesNothing)
{
    QTemporaryDir dir;
    // DatabasePath is global, so it is saved and put back at the end; EXPECT checks do not return
    // early, so that line is reached.
    const QString previous = Globals::DatabasePath;
    // A fresh temporary directory holds no such file; both operations take that as nothing to do
    // and create no file.
    Globals::DatabasePath = dir.filePath("VQ3500.mdb");
    clsInstrument r = Instrument("U", "S", "N");
    EXPECT_TRUE(r.HistoryUpdate());
    EXPECT_TRUE(r.LoadDatabase(1));
    EXPECT_FALSE(QFile::exists(Globals::DatabasePath));
    EXPECT_EQ(r.UserID(), "U");
    Globals::DatabasePath = previous;
}

TEST(InstrumentHistory, DamagedDatabaseFileIsReported)
{
    QTemporaryDir dir;
    const QString previous = Globals::DatabasePath;
    Globals::DatabasePath = dir.filePath("VQ3500.mdb");
    QFile file(Globals::DatabasePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that exists but is no database, so both operations fail with a
    // reason and the identity stays.
    file.write(QByteArray(4096, 'x'));
    file.close();
    clsInstrument r = Instrument("U", "S", "N");
    QString error;
    EXPECT_FALSE(r.HistoryUpdate(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(r.LoadDatabase(1, &error));
    EXPECT_EQ(r.UserID(), "U");
    Globals::DatabasePath = previous;
}

class LoadDatabaseTest : public InstrumentHistoryTest
{
  protected:
    // Inserts one Log_Head row with one bound parameter per value; three values, for instance,
    // give the marks "?,?,?".
    bool InsertHead(const QString &columns, const QVariantList &values)
    {
        QString marks;
        for (int i = 0; i < values.size(); ++i)
            marks += i ? ",?" : "?";
        return db.Execute(QStringLiteral("Insert Into Log_Head (%1) Values (%2);").arg(columns, marks),
                          values);
    }
};

TEST_F(LoadDatabaseTest, FillsIdentityIntervalAndGasDirectly)
{
    // The user ID is padded on both sides and the unit ends in a space: the identity is expected
    // trimmed, the unit as stored. Gas1Warning is a column LoadDatabase does not read.
    ASSERT_TRUE(InsertHead("SeqNo,UserID,StationID,SerialNo,Interval,Gas1Name,Gas1Desit,Gas1Point,Gas1Unit,"
                           "Gas1Full,Gas1Enable,Gas1Max,Gas1Min,Gas1Avr,Gas1MaxDate,Gas1MinDate,Gas1Warning",
                           {7, " O'Brien ", "Bay 1", "SN7", 60, "CO", 0.5, 1, "ppm ", 500.0, 0, 12.5, 0.0,
                            3.25, 2.0, 45366.25, 99.0}));
    clsInstrument r;
    r.setCalLimit(90);
    // Clears the flag setCalLimit raised, so the checks below see only what the load itself would
    // raise.
    r.ClearChangeFlags();
    ASSERT_TRUE(r.setWarning(0, 25));
    // setWarning raised its flag; lowering it leaves every flag 0 before the load, which stores
    // fields directly, so all stay 0.
    r.setChange_Warn(0, 0);
    QString error;
    ASSERT_TRUE(r.LoadDatabase(7, &error)) << error.toStdString();

    EXPECT_EQ(r.UserID(), "O'Brien");
    EXPECT_EQ(r.StationID(), "Bay 1");
    EXPECT_EQ(r.SerialNo(), "SN7");
    EXPECT_EQ(r.Intervals(), 60);
    EXPECT_EQ(r.GasName(0), "CO");
    EXPECT_EQ(r.GasDesit(0), 0.5f);
    EXPECT_EQ(r.GasPoint(0), 1);
    EXPECT_EQ(r.GasUnit(0), "ppm "); // as stored
    EXPECT_EQ(r.GasFullScale(0), 500.0f);
    EXPECT_FALSE(r.GasEnabled(0));
    EXPECT_EQ(r.LogMax(0), 12.5f);
    EXPECT_EQ(r.LogMin(0), 0.0f);
    EXPECT_EQ(r.LogAvr(0), 3.25f);
    EXPECT_EQ(r.LogMaxDate(0), NoDate);
    EXPECT_EQ(r.LogMinDate(0), DateValue(45366.25));
    // Columns it does not read leave their fields alone, and no flag goes up.
    EXPECT_EQ(r.Warning(0), 25.0f);
    EXPECT_EQ(r.CalLimit(), 90);
    EXPECT_EQ(r.Change_UserID(), 0);
    EXPECT_EQ(r.Change_Interval(), 0);
    EXPECT_EQ(r.Change_GasPoint(0), 0);
    EXPECT_EQ(r.Change_GasEnable(0), 0);
}

TEST_F(LoadDatabaseTest, NullColumnsTakeTheirStandInValues)
{
    ASSERT_TRUE(InsertHead("SeqNo", {3}));
    clsInstrument r = Instrument("U", "S", "N");
    // A null Interval is read as 0, so the 30 set here must be replaced.
    r.setIntervals(30);
    r.ClearChangeFlags();
    ASSERT_TRUE(r.LoadDatabase(3));
    EXPECT_EQ(r.UserID(), kStoredDashes16);
    EXPECT_EQ(r.StationID(), kStoredDashes16);
    EXPECT_EQ(r.SerialNo(), kStoredDashes20);
    EXPECT_EQ(r.Intervals(), 0);
    // A null gas name becomes "*", the unit takes the text default " ", a null Gas1Enable reads as
    // enabled, and the log values take the -101 no-value marker.
    EXPECT_EQ(r.GasName(0), "*");
    EXPECT_EQ(r.GasUnit(0), " ");
    EXPECT_EQ(r.GasDesit(0), 0.0f);
    EXPECT_EQ(r.GasPoint(0), 0);
    EXPECT_EQ(r.GasFullScale(0), 0.0f);
    EXPECT_TRUE(r.GasEnabled(0));
    EXPECT_EQ(r.LogMax(0), -101.0f);
    EXPECT_EQ(r.LogMin(0), -101.0f);
    EXPECT_EQ(r.LogAvr(0), -101.0f);
    EXPECT_EQ(r.LogMaxDate(0), DateValue(-101));
    EXPECT_EQ(r.LogMinDate(0), DateValue(-101));
    EXPECT_EQ(r.Change_UserID(), 0);
    EXPECT_EQ(r.Change_Interval(), 0);
}

TEST_F(LoadDatabaseTest, UnknownOrUnreadableRowLeavesTheRecordUnchanged)
{
    // 40000 is beyond a qint16's 32767, so this row cannot be read.
    ASSERT_TRUE(InsertHead("SeqNo,UserID,Interval", {4, "NEW", 40000}));
    clsInstrument r = Instrument("OLD", "S", "N");
    r.setIntervals(10);
    EXPECT_TRUE(r.LoadDatabase(99));
    EXPECT_EQ(r.UserID(), "OLD");

    QString error;
    // The interval is parsed before anything is stored, so the refusal leaves user ID and interval
    // as they were.
    EXPECT_FALSE(r.LoadDatabase(4, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(r.UserID(), "OLD");
    EXPECT_EQ(r.Intervals(), 10);

    // A store made elsewhere: a full scale no single holds cannot be the instrument's.
    ASSERT_TRUE(InsertHead("SeqNo,UserID,Interval,Gas1Full", {5, "NEW", 60, 1e39}));
    // 1e39 is beyond the largest float, about 3.4e38, so the row is refused and this full scale
    // kept.
    const float fullScale = r.GasFullScale(0);
    EXPECT_FALSE(r.LoadDatabase(5, &error));
    EXPECT_EQ(error, "the full scale of the stored log 5 is too large for an instrument to take");
    EXPECT_EQ(r.UserID(), "OLD");
    EXPECT_EQ(r.GasFullScale(0), fullScale);
}

struct RefusedRowCase {
    const char *name;
    QLocale::Language language;
    const char *column;
    QVariant value;
    const char *reason;
};

void PrintTo(const RefusedRowCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedStoredRow : public LoadDatabaseTest, public ::testing::WithParamInterface<RefusedRowCase>
{
  protected:
    // m_saved is built before the test body changes the default locale, so restoring it keeps the
    // edition from reaching later tests.
    void TearDown() override { QLocale::setDefault(m_saved); }
    const QLocale m_saved;
};

// A stored row no instrument can take is refused in the user's words, in the user's edition.
TEST_P(RefusedStoredRow, SaysWhichValueInTheUsersWords)
{
    const RefusedRowCase &c = GetParam();
    QLocale::setDefault(QLocale(c.language));
    ASSERT_TRUE(InsertHead(QStringLiteral("SeqNo,UserID,Interval,") + QLatin1String(c.column), {12, "NEW", 60, c.value}));
    clsInstrument r = Instrument("OLD", "S", "N");
    QString error;
    EXPECT_FALSE(r.LoadDatabase(12, &error));
    EXPECT_EQ(error, QString::fromUtf8(c.reason));
    EXPECT_EQ(r.UserID(), "OLD");
}

// A negative value beyond a float's range is refused too, and 4e38 just passes the float maximum
// of about 3.4e38; a Gas1Point of 40000 fails the same qint16 check as an interval, so both share
// one message.
INSTANTIATE_TEST_SUITE_P(
    Editions, RefusedStoredRow,
    ::testing::Values(
        RefusedRowCase{"FullScaleEnglish", QLocale::English, "Gas1Full", 1e39,
                       "the full scale of the stored log 12 is too large for an instrument to take"},
        RefusedRowCase{"ResolutionEnglish", QLocale::English, "Gas1Desit", -1e39,
                       "the resolution of the stored log 12 is too large for an instrument to take"},
        RefusedRowCase{"AverageEnglish", QLocale::English, "Gas1Avr", 4e38,
                       "the average of the stored log 12 is too large for an instrument to take"},
        RefusedRowCase{"DecimalPlacesEnglish", QLocale::English, "Gas1Point", 40000,
                       "the stored log 12 holds a logging interval or a number of decimal places no instrument "
                       "takes"},
        RefusedRowCase{"FullScaleJapanese", QLocale::Japanese, "Gas1Full", 1e39,
                       "保存されたログ 12 のフルスケールが大きすぎて、計器の値にできません"},
        RefusedRowCase{"MaximumJapanese", QLocale::Japanese, "Gas1Max", 1e39,
                       "保存されたログ 12 の最大値が大きすぎて、計器の値にできません"},
        RefusedRowCase{"DecimalPlacesJapanese", QLocale::Japanese, "Gas1Point", 40000,
                       "保存されたログ 12 の記録間隔または小数点以下の桁数は、計器が扱えない値です"}),
    [](const ::testing::TestParamInfo<RefusedRowCase> &info) { return std::string(info.param.name); });

} // namespace
