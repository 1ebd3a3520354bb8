/*
 * Tests the alarm-trend search against Log_Head rows placed at second offsets from one event, the
 * event-cell test on a hand-filled table, and the whole path on the seeded store. Each
 * FindAlarmTrendTest gets an empty temporary database. Trend inserts a row. Find runs the search
 * and expects no failure, so a read error fails the test instead of passing as -1.
 */
#include "browse/AlarmTrendSearch.h"
#include "grid/TableData.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "grid/Grid.h"
#include "testsupport/SeedStore.h"
#include "testsupport/TempDatabase.h"
#include "testsupport/CaseNames.h"

#include <QTemporaryDir>

#include <QLocale>

#include <gtest/gtest.h>

namespace
{
// Every trend is dated relative to this moment, which is also the event the search is centred on.
const DateValue Event = *DateValue::fromParts(2024, 3, 15, 10, 0, 0);

class FindAlarmTrendTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(db.IsValid()); }

    void Trend(int seqNo, int secondsFromEvent, const QString &serial = QStringLiteral("SN-1"), int type = 2)
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, SerialNo, Dates) Values (?, ?, ?, ?);"),
                               {seqNo, type, serial, Event.addSeconds(secondsFromEvent).value()}));
    }
    // Defaults: the window of 30 seconds before to 45 after, SeqNo 1 excluded, serial SN-1.
    qint32 Find(std::array<qint16, 2> window = {-30, 45}, qint32 exclude = 1, const QString &serial = "SN-1")
    {
        QString failure;
        const qint32 found = AlarmTrendSearch::FindAlarmTrend(db.Path(), exclude, serial, Event, window, &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return found;
    }

    TempDatabase db;
};

struct WindowCase {
    int seconds;
    bool found;
};
class WindowEdges : public FindAlarmTrendTest, public ::testing::WithParamInterface<WindowCase>
{
};
} // namespace

TEST_P(WindowEdges, StartUpWindowIsThirtySecondsBeforeToFortyFiveAfter)
{
    Trend(70000, GetParam().seconds);
    EXPECT_EQ(Find(), GetParam().found ? 70000 : -1);
}
// Each edge is tried on both sides: -30 and 45 must be in, -31 and 46 out, so the half-second
// margin admits the whole-second edges and nothing beyond them.
INSTANTIATE_TEST_SUITE_P(AlarmTrendSearch, WindowEdges,
                         ::testing::Values(WindowCase{-30, true}, WindowCase{-31, false}, WindowCase{45, true},
                                           WindowCase{46, false}, WindowCase{0, true}),
    [](const ::testing::TestParamInfo<WindowCase> &info) {
        return CaseNames::Of(QStringLiteral("%1 seconds").arg(info.param.seconds));
    });

TEST_F(FindAlarmTrendTest, NearestWinsAndOfEqualDistancesTheEarlier)
{
    Trend(5, 20);
    Trend(6, 5);
    // 5 seconds away beats 20.
    EXPECT_EQ(Find(), 6);
    Trend(7, -10);
    Trend(8, 10);
    Trend(9, -5);
    // -5 (SeqNo 9) and +5 (SeqNo 6) tie at 5 seconds; the earlier, -5, wins.
    EXPECT_EQ(Find(), 9);
    ASSERT_TRUE(db.Execute(QStringLiteral("Delete From Log_Head Where SeqNo In (5, 6, 9);")));
    // With 5, 6 and 9 gone, -10 (SeqNo 7) and +10 (SeqNo 8) tie, and the earlier, 7, wins.
    EXPECT_EQ(Find(), 7);
}

TEST_F(FindAlarmTrendTest, OnlyAlarmTrendsOfTheSameInstrumentOtherThanTheOpenLog)
{
    Trend(5, 0, QStringLiteral("SN-2"));
    Trend(6, 0, QStringLiteral("SN-1"), 1);
    Trend(7, 0);
    // Trend 5 has another serial, 6 is Types 1, and 7 is the excluded log, so nothing qualifies.
    EXPECT_EQ(Find({-30, 45}, 7), -1);
    // The serial number is a bound value, never a part of the statement.
    Trend(8, 0, QStringLiteral("O'Brien' OR '1'='1"));
    EXPECT_EQ(Find({-30, 45}, 7, QStringLiteral("O'Brien' OR '1'='1")), 8);
    // A quoting trick that would match every row if spliced into the statement finds nothing,
    // because it is compared as a plain value.
    EXPECT_EQ(Find({-30, 45}, 7, QStringLiteral("X' OR '1'='1")), -1);
}

TEST_F(FindAlarmTrendTest, AWindowWiderThanTenMinutesFindsTrendsFarFromTheEvent)
{
    Trend(5, 700);
    Trend(100000, -1800);
    // Both trends lie beyond the default window, 700 seconds after and 1800 before; only the wider
    // windows reach them.
    EXPECT_EQ(Find({-900, 900}), 5);
    EXPECT_EQ(Find({-3600, 0}), 100000);
}

TEST(AlarmTrendSearch, UnreadableDatabaseIsAFailureNotAnEmptyResult)
{
    QString failure;
    // A path that cannot be opened must set *failure, so a caller can tell it from no trend found.
    EXPECT_EQ(AlarmTrendSearch::FindAlarmTrend("/nonexistent/VQ3500.mdb", 0, "SN-1", Event, {-30, 45}, &failure), -1);
    EXPECT_FALSE(failure.isEmpty());
}

TEST(AlarmTrendSearch, EventCellsAreColouredStateStartsBelowTheHeader)
{
    // The cases cover header row 0, column 0, an uncoloured cell, an end-of-state text and a text
    // that begins with no state word.
    TextTable table(3, 4);
    const struct {
        int row, col;
        const char *text;
        bool coloured;
        bool event;
    } cases[] = {{1, 2, "WARNING", true, true},  {1, 3, "-WARNING", true, false}, {2, 2, "ALARM", true, true},
                 {2, 3, "OVER", true, true},     {1, 1, "ALARM", false, false},   {0, 2, "ALARM", true, false},
                 {2, 0, "ALARM", true, false},   {2, 1, "STEL", true, false}};
    for (const auto &c : cases) {
        table.setTextMatrix(c.row, c.col, QString::fromLatin1(c.text));
        if (c.coloured)
            table.setCellBackColorAt(c.row, c.col, QColor(255, 0, 0));
    }
    for (const auto &c : cases)
        EXPECT_EQ(AlarmTrendSearch::IsEventCell(table, c.row, c.col), c.event) << c.row << "," << c.col << " " << c.text;
    table.setTextMatrix(1, 1, QStringLiteral("ALARM"));
    // A black back colour counts as none, so this ALARM cell is no event.
    table.setCellBackColorAt(1, 1, QColor(0, 0, 0));
    EXPECT_FALSE(AlarmTrendSearch::IsEventCell(table, 1, 1));
}

TEST(AlarmTrendSearch, ATableWithoutRowTimesGivesNoMomentWhateverItsTextSays)
{
    TextTable table(2, 3);
    // The date in the row's text is never read: this table holds no row times, so there is no
    // moment.
    table.setRow(1, 0, false, {QStringLiteral("1"), QStringLiteral("3/15/2024 10:00:05 AM"), QStringLiteral("ALARM")});
    EXPECT_FALSE(AlarmTrendSearch::EventTime(table, 1).has_value());
}

TEST(AlarmTrendSearchOnTheSeededStore, AnIntervalTrendsAlarmEventReachesTheAlarmTrendBesideIt)
{
    QTemporaryDir dir;
    const SeedStore::Outcome seeded = SeedStore::Build(dir.path(), false);
    ASSERT_TRUE(seeded.ok) << seeded.why.toStdString();
    const QString database = dir.filePath(QStringLiteral("VQ3500.mdb"));
    Db db;
    ASSERT_TRUE(db.Open(database));
    // Interval trends (Types 1) joined with their events; only those at 15:29:35 are tried below.
    DbRecordSet events = db.OpenRecordset(
        QStringLiteral("Select e.RelNo, e.Datetimes, h.SerialNo From Interval_Event e Join Log_Head h "
                       "On h.SeqNo = e.RelNo Where h.Types = ? Order By e.SeqNo;"),
        {1});
    ASSERT_TRUE(events.IsOpen());
    int reached = 0;
    for (; !events.Eof(); events.MoveNext()) {
        const DateValue at = events.DateField(QStringLiteral("Datetimes"));
        if (at.toHms() != QStringLiteral("15:29:35"))
            continue;
        const QString serial = events.TextField(QStringLiteral("SerialNo"));
        QString failure;
        const qint32 trend = AlarmTrendSearch::FindAlarmTrend(
            database, qint32(events.IntField(QStringLiteral("RelNo"))), serial, at, {-30, 45}, &failure);
        // Each must reach a Types 2 trend of the same serial dated 15:30:00, 25 seconds later,
        // inside the 45-second window.
        ASSERT_GT(trend, 0) << serial.toStdString() << " " << failure.toStdString();
        DbRecordSet row = db.OpenRecordset(
            QStringLiteral("Select Types, SerialNo, Dates From Log_Head Where SeqNo = ?;"), {trend});
        ASSERT_FALSE(row.Eof());
        EXPECT_EQ(row.IntField(QStringLiteral("Types")), 2);
        EXPECT_EQ(row.TextField(QStringLiteral("SerialNo")), serial);
        EXPECT_EQ(row.DateField(QStringLiteral("Dates")).toHms(), QStringLiteral("15:30:00"));
        ++reached;
    }
    // Keeps the loop from passing with nothing tried when the seeded store has no such event.
    EXPECT_GT(reached, 0) << "no interval event at 15:29:35 in the seeded store";
}
