/*
 * Keeps an interval log's sample rows and event rows in vectors that grow on demand. A sample row
 * holds a time and one single per value slot; an event row holds a time, one code per slot and a
 * base date. m_dataCount and m_eventCount bound the readable rows. AddValue and AddEvents add into
 * a row of the same time or open a new one. getOrder, SerchDatas, SerchEvent and SerchValue walk
 * or search both lists by time and answer positive numbers for sample rows and negative ones for
 * event rows. priorityEvent ranks alarm-state codes against each other.
 */
#include "records/clsInterval.h"

#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "records/LogNames.h"

#include <cmath>

namespace
{
// Marks an empty slot. New rows are filled with it, and AddEvents reuses a row only where this
// gas's slot still holds it.
constexpr float NoValue = modGasCommon::NoValue;

// A number (nothing for a value that is none or not finite); a sample's value takes it as a single.
std::optional<double> NumericValue(const QVariant &value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Text that is not a number, NaN and infinities all give nothing, so the setters store
    // nothing.
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
} // namespace

clsInterval::clsInterval()
{
    ClearDatas();
}

void clsInterval::ClearDatas()
{
    setKey(QString());
    setError(false);
    ClearCommon();
    ClearFailure();
    // Only the counts go back to 0; stored rows keep their values until AddValue or AddEvents
    // refills a new row with NoValue.
    m_dataCount = 0;
    m_eventCount = 0;
    m_duplicate = false;
    m_hasBarHoleReading = false;
    m_sampleCounters.fill(0);
}

void clsInterval::setDataCount(qint32 count)
{
    // Accepts 0 to DataRows - 2 and grows the storage so that row count - 1 exists; any other
    // count changes nothing.
    if (count >= 0 && count < DataRows - 1) {
        if (count > 0)
            DataSlot(count - 1);
        m_dataCount = count;
    }
}

void clsInterval::setEventCount(qint32 count)
{
    // Unlike the data count, the event count may reach EventRows itself.
    if (count >= 0 && count <= EventRows) {
        if (count > 0)
            EventSlot(count - 1);
        m_eventCount = count;
    }
}

IntervalDataRow &clsInterval::DataSlot(qint32 row)
{
    // Grows the vector to row + 1 entries, so any row up to this one can be written.
    if (static_cast<size_t>(row) >= m_data.size())
        m_data.resize(static_cast<size_t>(row) + 1);
    return m_data[static_cast<size_t>(row)];
}

IntervalEventRow &clsInterval::EventSlot(qint32 row)
{
    if (static_cast<size_t>(row) >= m_events.size())
        m_events.resize(static_cast<size_t>(row) + 1);
    return m_events[static_cast<size_t>(row)];
}

DateValue clsInterval::DateTimes(qint32 row) const
{
    return InData(row) ? DataRow(row).DateTimes : DateValue(0.0);
}

void clsInterval::setDateTimes(qint32 row, const DateValue &time)
{
    if (InData(row))
        DataSlot(row).DateTimes = time;
}

DateValue clsInterval::StartTime(qint32 row) const
{
    return InData(row) ? DataRow(row).StartTime : DateValue(0.0);
}

void clsInterval::setStartTime(qint32 row, const DateValue &time)
{
    if (InData(row))
        DataSlot(row).StartTime = time;
}

QVariant clsInterval::GasValue(qint16 gas, qint32 row) const
{
    if (!InData(row) || gas < 0 || gas >= ValueSlots)
        return {};
    return DataRow(row).Value[static_cast<size_t>(gas)];
}

void clsInterval::setGasValue(qint16 gas, qint32 row, const QVariant &value)
{
    // Stores only a value that is a finite number and that Numbers::toSingle turns into a single;
    // anything else is dropped silently.
    const auto number = NumericValue(value);
    const auto single = number ? Numbers::toSingle(*number) : std::nullopt;
    if (InData(row) && gas >= 0 && gas < ValueSlots && single)
        DataSlot(row).Value[static_cast<size_t>(gas)] = *single;
}

DateValue clsInterval::EventDateTimes(qint32 row) const
{
    return InEvents(row) ? EventRow(row).DateTimes : DateValue(0.0);
}

void clsInterval::setEventDateTimes(qint32 row, const DateValue &time)
{
    if (InEvents(row))
        EventSlot(row).DateTimes = time;
}

QVariant clsInterval::GasEvent(qint16 gas, qint32 row) const
{
    if (!InEvents(row) || gas < 0 || gas >= EventSlots)
        return {};
    return EventRow(row).Code[static_cast<size_t>(gas)];
}

void clsInterval::setGasEvent(qint16 gas, qint32 row, const QVariant &value)
{
    const auto code = NumericValue(value);
    if (InEvents(row) && gas >= 0 && gas < EventSlots && code)
        EventSlot(row).Code[static_cast<size_t>(gas)] = *code;
}

qint32 clsInterval::AddEvents(qint16 gas, const DateValue &time, qint32 code, const DateValue &baseDate)
{
    if (gas < 0 || gas >= EventSlots)
        return -1;
    const auto g = static_cast<size_t>(gas);
    qint32 row = -1;
    // Searches from the newest row back for a row of exactly this time whose slot for this gas is
    // still empty. Example: gas 0 and gas 1 at the same time share one row, and a second gas-0
    // code at that time opens a new row.
    for (qint32 k = m_eventCount - 1; k >= 0 && row < 0; --k) {
        const IntervalEventRow &r = EventRow(k);
        if (r.DateTimes == time && r.Code[g] == NoValue)
            row = k;
    }
    if (row < 0) {
        // The list is full: -1 and nothing changes.
        if (m_eventCount >= EventRows)
            return -1;
        row = m_eventCount++;
        EventSlot(row).Code.fill(NoValue);
    }
    IntervalEventRow &r = EventSlot(row);
    r.DateTimes = time;
    r.Code[g] = static_cast<double>(code);
    // The row's base date is whatever the latest add into it passed.
    r.BaseDate = baseDate;
    return row;
}

bool clsInterval::priorityEvent(qint32 newCode, double currentCode)
{
    // The new code always wins over an empty or 0 slot, and any new code outside -107 to -102 wins
    // too.
    if (currentCode == NoValue || currentCode == 0.0)
        return true;
    if (newCode < -107 || newCode > -102)
        return true;
    // Only the five states below rank; any other stored number (of any size) gives way.
    const int current = currentCode >= -107.0 && currentCode <= -103.0 ? static_cast<int>(currentCode) : 0;
    switch (current) {
    case -103: // WARNING
        return newCode == -102;
    case -104: // ALARM
        // Inside the range checked above, this means -104 to -107 replace an ALARM. Example:
        // current -104, new -103 gives false.
        return newCode <= -104;
    case -105: // STEL
        return false;
    case -106: // TWA
        return newCode == -105;
    case -107: // OVER
        return newCode == -106 || newCode == -105;
    default:
        return true;
    }
}

qint32 clsInterval::AddValue(qint16 gas, const DateValue &time, float value)
{
    if (gas < 0 || gas >= ValueSlots)
        return -1;
    qint32 row = -1;
    // Matches on time alone, so a second value of the same gas at the same time overwrites the
    // first.
    for (qint32 r = m_dataCount - 1; r >= 0 && row < 0; --r) {
        if (DataRow(r).DateTimes == time)
            row = r;
    }
    if (row < 0) {
        if (m_dataCount >= DataRows)
            return -1;
        row = m_dataCount++;
        DataSlot(row).Value.fill(NoValue);
    }
    IntervalDataRow &r = DataSlot(row);
    r.DateTimes = time;
    r.Value[static_cast<size_t>(gas)] = value;
    return row;
}

QString clsInterval::TrendFilePath() const
{
    return LogNames::TrendFilePath(m_header.FolderID, m_header.Names);
}

// ---- Row navigation ----

void clsInterval::setgetOrder(qint32 row)
{
    // Both cursors start at the same row, 0 for a walk from the start.
    m_dataCursor = row;
    m_eventCursor = row;
}

qint32 clsInterval::getOrder()
{
    // A positive n means sample row n - 1, a negative -n means event row n - 1, and 0 means both
    // lists are used up.
    return NextInOrder(m_dataCursor, m_eventCursor);
}

qint32 clsInterval::NextInOrder(qint32 &dataCursor, qint32 &eventCursor) const
{
    const bool data = dataCursor >= 0 && dataCursor < m_dataCount;
    const bool event = eventCursor >= 0 && eventCursor < m_eventCount;
    if (data && event) {
        // The sample row comes first when the event is not earlier, rounded to the second.
        // Example: both at 10:00:00 give 0 seconds, so the sample row is returned.
        const double seconds = std::round(DataRow(dataCursor).DateTimes.secondsTo(EventRow(eventCursor).DateTimes));
        if (seconds >= 0)
            return ++dataCursor;
        return -(++eventCursor);
    }
    if (data)
        return ++dataCursor;
    if (event)
        return -(++eventCursor);
    return 0;
}

namespace
{
// The first row from start on later than t, the last of equal earliest times; -1 when none.
template <class TimeOf> qint32 FirstLater(const DateValue &t, qint32 start, qint32 count, TimeOf timeOf)
{
    qint32 found = -1;
    for (qint32 i = qMax(start, 0); i < count; ++i) {
        const DateValue time = timeOf(i);
        // <= lets a later row of the same earliest time replace the one found. Example: times 5,
        // 7, 7 with t 6 give row 2.
        if (time > t && (found < 0 || time <= timeOf(found)))
            found = i;
    }
    return found;
}
} // namespace

qint32 clsInterval::SerchDatas(const DateValue &t, qint32 start) const
{
    return FirstLater(t, start, m_dataCount, [this](qint32 i) { return DataRow(i).DateTimes; });
}

qint32 clsInterval::SerchEvent(const DateValue &t, qint32 start) const
{
    return FirstLater(t, start, m_eventCount, [this](qint32 i) { return EventRow(i).DateTimes; });
}

qint32 clsInterval::SerchValue(const DateValue &t) const
{
    const DateValue low = *DateValue::fromParts(1998, 1, 1);
    const DateValue high = *DateValue::fromParts(2199, 1, 1);
    // Times outside the open range 1998-01-01 to 2199-01-01 give 0, as do rows found with times
    // not after 1998-01-01.
    if (!(t > low && t < high))
        return 0;
    const qint32 d = SerchDatas(t, 0);
    const qint32 e = SerchEvent(t, 0);
    const bool dataCounts = d >= 0 && DataRow(d).DateTimes > low;
    const bool eventCounts = e >= 0 && EventRow(e).DateTimes > low;
    if (!dataCounts && !eventCounts)
        return 0;
    if (!eventCounts)
        return d + 1;
    if (!dataCounts)
        return -(e + 1);
    // Compared to the second, as their texts: on equal times the event comes first.
    if (DataRow(d).DateTimes.toYmdHms() >= EventRow(e).DateTimes.toYmdHms())
        return -(e + 1);
    return d + 1;
}
