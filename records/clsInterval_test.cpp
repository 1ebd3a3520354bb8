/*
 * Tests of the row tables held in memory by one interval record. AddValue and AddEvents share a
 * row only when the time matches exactly, and the accessors answer nothing outside the rows in
 * use. ClearDatas keeps the rows but resets the counts. priorityEvent is checked against a fixed
 * table of cases, and the time-ordered walk and the searches are checked over both tables. Every
 * time lies on one day, 2024-05-06, so each case compares only clock times.
 */
#include "records/clsInterval.h"

#include "core/modGasCommon.h"
#include "testsupport/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
// The code AddValue leaves in a new row's other slots, and the code AddEvents leaves for the gas
// without an event.
constexpr float NoValue = modGasCommon::NoValue;

// Dereferences the date at once; every part passed here forms a valid date on 2024-05-06.
DateValue At(int hour, int minute, int second)
{
    return *DateValue::fromParts(2024, 5, 6, hour, minute, second);
}
} // namespace

TEST(IntervalRows, EventsOfTwoGasesAtOneTimeShareARowAndASecondEventOfOneGasGetsItsOwn)
{
    clsInterval log;
    const DateValue base = At(8, 0, 0);
    // Row 0 is made for gas 0 at 9:00. Gas 1 at the same time finds its slot in row 0 still empty
    // and fills it, so the count stays 1.
    EXPECT_EQ(log.AddEvents(0, At(9, 0, 0), -104, base), 0);
    EXPECT_EQ(log.AddEvents(1, At(9, 0, 0), -104, base), 0);
    EXPECT_EQ(log.EventCount(), 1);
    EXPECT_FLOAT_EQ(log.GasEvent(0, 0).toFloat(), -104.0f);
    EXPECT_FLOAT_EQ(log.GasEvent(1, 0).toFloat(), -104.0f);
    EXPECT_EQ(log.EventRow(0).BaseDate, base);

    // Gas 0's slot in row 0 is taken, so the same time opens row 1, where gas 1 keeps the empty
    // code.
    EXPECT_EQ(log.AddEvents(0, At(9, 0, 0), -103, base), 1);
    EXPECT_FLOAT_EQ(log.GasEvent(1, 1).toFloat(), NoValue);
    // Less than a second apart is another time.
    EXPECT_EQ(log.AddEvents(1, At(9, 0, 0).addSeconds(0.4), -102, base), 2);
    EXPECT_EQ(log.EventCount(), 3);
    // Gas 2 is neither 0 nor 1: the answer is -1 and no row is added.
    EXPECT_EQ(log.AddEvents(2, At(9, 0, 0), -104, base), -1);
    EXPECT_EQ(log.EventCount(), 3);
}

TEST(IntervalRows, ValuesOfOneTimeShareARowAndAFullTableTakesNoMore)
{
    clsInterval log;
    // The first value opens row 0. The other four slots hold the empty code and not 0.
    EXPECT_EQ(log.AddValue(2, At(9, 0, 0), 7.5f), 0);
    EXPECT_EQ(log.DataCount(), 1);
    EXPECT_FLOAT_EQ(log.GasValue(0, 0).toFloat(), NoValue);
    EXPECT_FLOAT_EQ(log.GasValue(2, 0).toFloat(), 7.5f);
    EXPECT_FLOAT_EQ(log.GasValue(4, 0).toFloat(), NoValue);
    // Same exact time as row 0, so gas 0's value goes into that row.
    EXPECT_EQ(log.AddValue(0, At(9, 0, 0), 1.0f), 0);
    EXPECT_EQ(log.AddValue(0, At(9, 0, 10), 2.0f), 1);
    // Gas 5 lies outside slots 0 to 4, so nothing is added.
    EXPECT_EQ(log.AddValue(5, At(9, 0, 20), 2.0f), -1);
    EXPECT_EQ(log.DataCount(), 2);

    // 53999 is below 54000, so it is stored. The rows between keep their defaults, and the next
    // two adds take rows 53999 and 54000, which fills all 54,001 rows.
    log.setDataCount(53999);
    EXPECT_EQ(log.AddValue(0, At(10, 0, 0), 1.0f), 53999);
    EXPECT_EQ(log.AddValue(0, At(11, 0, 0), 1.0f), 54000);
    EXPECT_EQ(log.DataCount(), 54001);
    // The table is full at 54,001 rows, so the add is refused and the count is unchanged.
    EXPECT_EQ(log.AddValue(0, At(23, 0, 0), 1.0f), -1);
    EXPECT_EQ(log.DataCount(), 54001);
}

TEST(IntervalRows, AccessorsAnswerNothingOutsideTheRowsInUse)
{
    clsInterval log;
    log.AddValue(0, At(9, 0, 0), 3.0f);
    // Row 1 lies past the one row in use, so its time reads as date value 0.
    EXPECT_EQ(log.DateTimes(1), DateValue(0.0));
    EXPECT_FALSE(log.GasValue(0, -1).isValid());
    EXPECT_FALSE(log.GasValue(5, 0).isValid());
    EXPECT_FALSE(log.GasEvent(0, 0).isValid());
    // A text that is no number is not taken, so row 0 keeps 3.
    log.setGasValue(0, 0, QStringLiteral("x"));
    EXPECT_FLOAT_EQ(log.GasValue(0, 0).toFloat(), 3.0f);
    // A sample is a single: a number none can hold is no value to take.
    log.setGasValue(0, 0, 1e39);
    EXPECT_FLOAT_EQ(log.GasValue(0, 0).toFloat(), 3.0f);
    // A double that fits a float is taken.
    log.setGasValue(0, 0, 2.5);
    EXPECT_FLOAT_EQ(log.GasValue(0, 0).toFloat(), 2.5f);
    // 54000 is not below 54000, so it is ignored and the count stays 1.
    log.setDataCount(54000);
    EXPECT_EQ(log.DataCount(), 1);
    log.setDataCount(53999);
    EXPECT_EQ(log.DataCount(), 53999);
    // Row 53998 is now in use but was never written, so it still holds the default time 0.
    EXPECT_EQ(log.DateTimes(53998), DateValue(0.0));
}

TEST(IntervalRows, ClearDatasKeepsRowsButNotCountsAndServesOnlyGasZero)
{
    clsInterval log;
    log.AddValue(0, At(9, 0, 0), 3.0f);
    log.setBaseDate(At(1, 0, 0));
    log.setGasBaseInfo(BaseInfoField::LogNo, 12);
    // ClearDatas resets the counts and gas 0. The base date, LogNo and the row contents survive
    // it.
    log.ClearDatas();
    EXPECT_EQ(log.DataCount(), 0);
    EXPECT_EQ(log.BaseDate(), At(1, 0, 0));
    EXPECT_EQ(log.GasBaseInfo(BaseInfoField::LogNo).toInt(), 12);
    EXPECT_EQ(log.GasListInfo(0, GasInfoField::Name).toString(), QString());
    EXPECT_EQ(log.GasListInfo(0, GasInfoField::Point).toInt(), -101);
    // After clearing, only gas 0 answers; gas entry 1 gives an invalid variant.
    EXPECT_FALSE(log.GasListInfo(1, GasInfoField::Name).isValid());
    // Raising the count again shows that row 0 still holds its old value.
    log.setDataCount(1);
    EXPECT_FLOAT_EQ(log.GasValue(0, 0).toFloat(), 3.0f);
    // Last is read only.
    log.setGasBaseInfo(BaseInfoField::Last, At(2, 0, 0).value());
    EXPECT_EQ(log.GasBaseInfo(BaseInfoField::Last).value<DateValue>(), NoDate);
}

// One case of the priority table: a new code, the code held now, and whether the new one outranks
// it.
struct PriorityCase {
    qint32 newCode;
    float current;
    bool answer;
};
class PriorityEvent : public ::testing::TestWithParam<PriorityCase>
{
};
TEST_P(PriorityEvent, FollowsTheTableFromTopToBottom)
{
    EXPECT_EQ(clsInterval::priorityEvent(GetParam().newCode, GetParam().current), GetParam().answer);
}
// Each case is checked alone, so the cases' order in this list carries no meaning.
INSTANTIATE_TEST_SUITE_P(Codes, PriorityEvent,
                         ::testing::Values(PriorityCase{-105, -106, true}, PriorityCase{-104, -105, false},
                                           PriorityCase{-130, -104, true}, PriorityCase{-103, -101, true},
                                           PriorityCase{-103, 0, true}, PriorityCase{-102, -103, true},
                                           PriorityCase{-104, -103, false}, PriorityCase{-107, -104, true},
                                           PriorityCase{-103, -104, false}, PriorityCase{-106, -106, false},
                                           PriorityCase{-106, -107, true}, PriorityCase{-104, -107, false},
                                           PriorityCase{-102, -110, true}),
    [](const ::testing::TestParamInfo<PriorityCase> &info) {
        // Each case is named from its two codes, for example "-105 over -106".
        return CaseNames::Of(QStringLiteral("%1 over %2").arg(info.param.newCode).arg(info.param.current));
    });

namespace
{
// Data rows at the seconds given, event rows at the seconds given, all on one day.
clsInterval Rows(std::initializer_list<int> data, std::initializer_list<int> events)
{
    // Data rows go on gas 0 with a value equal to their second. Events go on gas 0 with code -104
    // under base date 9:00.
    clsInterval log;
    for (const int s : data)
        log.AddValue(0, At(9, 0, 0).addSeconds(s), float(s));
    for (const int s : events)
        log.AddEvents(0, At(9, 0, 0).addSeconds(s), -104, At(9, 0, 0));
    return log;
}

std::vector<qint32> Walk(clsInterval &log)
{
    // setgetOrder(0) resets both of the record's cursors, then codes are collected until the walk
    // answers 0.
    std::vector<qint32> order;
    log.setgetOrder(0);
    for (qint32 k = log.getOrder(); k != 0; k = log.getOrder())
        order.push_back(k);
    return order;
}
} // namespace

TEST(IntervalNavigation, TheWalkMergesByTimeWithTheDataRowFirstOnEqualTimes)
{
    // Data rows at 0, 10 and 20 s and events at 10 and 25 s give the order 1, 2, -1, 3, -2. The
    // data row at 10 s comes before the event at 10 s.
    clsInterval log = Rows({0, 10, 20}, {10, 25});
    EXPECT_EQ(Walk(log), (std::vector<qint32>{1, 2, -1, 3, -2}));
    // Once the walk has ended, it keeps answering 0.
    EXPECT_EQ(log.getOrder(), 0);
    EXPECT_EQ(log.getOrder(), 0);
}

// A reader's walk on cursors of its own: the same order, and the record's own walk stays where it was.
TEST(IntervalNavigation, AWalkOnTheCallersCursorsLeavesTheRecordsWalkAlone)
{
    clsInterval log = Rows({0, 10, 20}, {10, 25});
    log.setgetOrder(0);
    // The record's own walk has taken one step, to data row 0.
    ASSERT_EQ(log.getOrder(), 1);
    // A const reference shows that NextInOrder changes nothing in the record.
    const clsInterval &reader = log;
    std::vector<qint32> order;
    qint32 data = 0;
    qint32 event = 0;
    for (qint32 k = reader.NextInOrder(data, event); k != 0; k = reader.NextInOrder(data, event))
        order.push_back(k);
    EXPECT_EQ(order, (std::vector<qint32>{1, 2, -1, 3, -2}));
    EXPECT_EQ(log.getOrder(), 2) << "the record's own walk goes on from its second row";
}

TEST(IntervalNavigation, SearchesFindTheFirstLaterRowAndSerchValuePutsTheEventFirst)
{
    clsInterval log = Rows({0, 10, 11, 20}, {10, 30});
    // Row 2 is moved to 10 s, so rows 1 and 2 share that time.
    log.setDateTimes(2, At(9, 0, 10));
    EXPECT_EQ(log.SerchDatas(At(9, 0, 5), 0), 2); // the last of the two rows at 10 s
    // No data row is later than 20 s.
    EXPECT_EQ(log.SerchDatas(At(9, 0, 20), 0), -1);
    // Event row 0 lies at exactly 10 s, which is not later, so event row 1 at 30 s is found.
    EXPECT_EQ(log.SerchEvent(At(9, 0, 10), 0), 1);
    EXPECT_EQ(log.SerchValue(At(9, 0, 5)), -1); // event at 10 s before the data rows at 10 s
    // Code 4 stands for data row 3, at 20 s, which comes before the event at 30 s.
    EXPECT_EQ(log.SerchValue(At(9, 0, 10)), 4); // data row 3 at 20 s, event at 30 s
    EXPECT_EQ(log.SerchValue(At(9, 0, 30)), 0);
    // A time before every row still answers 0 on 1998-01-01, and so does a time long after every
    // row.
    EXPECT_EQ(log.SerchValue(*DateValue::fromParts(1998, 1, 1)), 0);
    EXPECT_EQ(log.SerchValue(*DateValue::fromParts(2199, 1, 1)), 0);

    clsInterval old;
    old.AddValue(0, *DateValue::fromParts(1997, 12, 31), 1.0f);
    old.AddValue(0, *DateValue::fromParts(1998, 1, 1), 1.0f);
    // The search time is one second before midnight on 1997-12-31. The expected answer is 0 even
    // though the row at 1998-01-01 lies later.
    EXPECT_EQ(old.SerchValue(DateValue::fromParts(1998, 1, 1, 0, 0, 1)->addSeconds(-2)), 0);
}
