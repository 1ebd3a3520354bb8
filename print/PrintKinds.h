#pragma once
// Per log kind, what its printed report is made of: the report body, the data count its printed
// summary shows, and how the bodies that several kinds share print this kind's summary and data
// table. One row per kind of the kind table (core/LogKindRegistry), beside the kind's views
// (logview/LogKindViews).

#include <QList>
#include <QtGlobal>

#include <span>

class PrintSurface;
class clsLogRecord;
class frmPrint;
namespace TrendGasRows
{
struct Row;
}

namespace PrintKinds
{
// The date line of the printed summary.
enum class SummaryDate {
    Span,        // "Sampling Date/Time": the first sample's to the last's
    AlarmMoment, // "Alarm Date/Time", or "Sampling Date/Time" where the instrument sampled it as an interval trend
    Start,       // "Sampling Date/Time": the log's date
};

// How the printed data table sets its rows apart.
enum class DataTable {
    None,            // the kind's body prints no data table
    StateCells,      // a state cell stands at the left of its column, every other cell centred
    AlarmMomentRule, // a rule under the row of the alarm moment
    FirstGasReading, // the first gas's reading alone, under its caption
};

struct Row {
    qint32 type;
    // Everything below the page header.
    bool (frmPrint::*body)(PrintSurface &surface);
    // The data rows the printed summary counts; nullptr for a kind whose summary shows no count.
    qint64 (*dataCount)(const clsLogRecord &record);
    SummaryDate date;
    // The summary's count line shows the data count, or dashes.
    bool countShown;
    // The summary's gas rows below the count and the interval; nullptr for a summary that ends with
    // the identities.
    const QList<TrendGasRows::Row> *gasRows;
    DataTable table;
    // A graph report (a print type other than 0) prints the trend's graph in place of the data table.
    bool graphReport;
};

// Every row, and the row of a stored type (nullptr for anything else).
std::span<const Row> All();
const Row *Find(qint32 type);
} // namespace PrintKinds
