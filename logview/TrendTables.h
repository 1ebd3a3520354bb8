#pragma once
// The data tables of the trend kinds: the interval trend's samples interleaved with its events, and the
// alarm trend's samples around its alarm moment.

#include <QList>
#include <QStringList>
#include <memory>
#include <utility>

class TableData;
class TextTable;
class clsAlarm;
class clsInterval;

namespace TrendTables
{
// The interval trend's table and what its extent decides in the trend's summary.
struct IntervalTrendTable {
    std::shared_ptr<const TableData> table;
    // Summary rows (row, texts from the first column on): the count of listed rows, and the date range
    // when an event that stopped the logging ended the table early.
    QList<std::pair<int, QStringList>> summaryRows;

    // Writes the summary rows into the trend's summary.
    void FinishSummary(TextTable &summary) const;
};

// Interval trend: one row per sample and per listed event; range changes of the first gas are not
// listed (unless in debug mode) but set the unit of its later readings; the table ends at an event
// that stopped the logging, and the summary's date range and count follow it. The rows are kept as
// compact values and the cell texts made when asked for; the record may be reloaded afterwards.
IntervalTrendTable IntervalTable(const clsInterval &record, bool debugMode);
// Alarm trend: one row per sample; the alarm moment (row 361 of a full trend) is red.
std::shared_ptr<const TableData> AlarmTable(const clsAlarm &record);
// The row at the middle of the view that brings the alarm moment into it: 362 minus half the last
// visible row, halves to even.
int AlarmTopRow(int bottomRow);
} // namespace TrendTables
