#pragma once
// The alarm trend behind an event cell of an interval-trend table: the cells that mark an alarm
// state, the moment of their row, and the search of the alarm trend the same instrument recorded then.

#include "core/DatabaseSchema.h"
#include "core/DateValue.h"

#include <QString>
#include <array>
#include <optional>

class TableData;

// What the alarm-trend detail window is handed: the log to show and the moment it was found for.
struct AlarmTrendRequest {
    qint32 DetailDataType = AlarmTrend;
    qint32 DetailSeqNo = 0;
    DateValue DetailBaseDate;
};

namespace AlarmTrendSearch
{
// A cell below the header row and right of column 0 with a colour of its own and a text that begins
// "WARN", "ALAR" or "OVER" (not the end of a state, "-WARNING").
bool IsEventCell(const TableData &table, int row, int col);

// The moment a row of the table stands for, as the table holds it (never read back from its text);
// nothing for a row without a valid time.
std::optional<DateValue> EventTime(const TableData &table, int row);

// The SeqNo of the alarm trend (Log_Head Types 2) of this serial number, other than excludeSeqNo,
// dated within window[0] to window[1] seconds of the event and nearest to it (of equal distances in
// whole seconds the earlier). -1 when there is none; -1 and the reason in *failure when the database
// could not be read (during a download, a store another program holds at once: StoreReads).
qint32 FindAlarmTrend(const QString &databasePath, qint32 excludeSeqNo, const QString &serialNo,
                      const DateValue &eventTime, const std::array<qint16, 2> &window, QString *failure);
} // namespace AlarmTrendSearch
