/*
 * Ties each log kind to the functions that load, check, summarise, tabulate and export it, through
 * a fixed table of ten rows looked up by kind. Reload clears a record, applies the row's
 * preparation, reloads it and checks the trend file. Callers then pass a LogSources built by
 * SourcesOf to the row's summary, table and export functions. The record-based functions check the
 * record's class first. A row leaves a function null where its kind lacks that step.
 */
#include "logview/LogKindViews.h"

#include "core/DatabaseSchema.h"
#include "core/LogKindRegistry.h"
#include "core/Db.h"
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/StoreReads.h"
#include "grid/TableData.h"
#include "logview/EventTables.h"
#include "logview/HistoryTables.h"
#include "logview/LogExport.h"
#include "logview/SummaryTables.h"
#include "logview/TrendFileCheck.h"
#include "logview/TrendSummaries.h"
#include "logview/TrendTables.h"
#include "records/clsAlarm.h"
#include "records/clsAlarmEvent.h"
#include "records/clsHistory.h"
#include "records/clsInterval.h"
#include "records/clsPowerEvent.h"
#include "records/clsSnapShot.h"
#include "records/clsTroubleEvent.h"

#include <array>

namespace LogKindViews
{
namespace
{
template <typename Record> std::unique_ptr<clsLogRecord> NewRecord()
{
    return std::make_unique<Record>();
}

// The failure pointer is written without a check. MakeExportText swaps in a local string when its
// own caller gives none, so on that path the pointer is not null.
bool MissingRecord(QString *failure)
{
    *failure = modMain::LoadMessage(9476);
    return false;
}

// Interval trend and bar hole: one record class, one summary and one export; only the interval
// trend has a data table (a bar hole shows its summary alone).
void PrepareInterval(clsLogRecord &record, const ReloadOptions &options)
{
    // The cast leaves records of another class untouched. The settings must be in place before
    // ReLoad, which is why Reload calls prepare first.
    if (auto *trend = dynamic_cast<clsInterval *>(&record)) {
        trend->setCondensedView(options.condensed);
        trend->setExportRawData(options.exportRawData);
    }
}
TrendFileCheck::Finding IntervalProblem(const clsLogRecord &record)
{
    const auto *trend = dynamic_cast<const clsInterval *>(&record);
    // A record of another class gives a default-constructed finding.
    return trend ? TrendFileCheck::Check(*trend) : TrendFileCheck::Finding{};
}
bool IntervalSummary(const LogSources &s, TextTable &summary)
{
    const clsInterval *trend = RecordAs<clsInterval>(s);
    if (trend)
        TrendSummaries::TrendSummary(summary, *trend, s.Kind());
    // Returns whether the record is an interval trend, which is also whether a summary was
    // written.
    return trend;
}
LogTable IntervalTable(const LogSources &s, TextTable &summary, bool debugMode)
{
    LogTable out;
    if (const clsInterval *trend = RecordAs<clsInterval>(s)) {
        const TrendTables::IntervalTrendTable built = TrendTables::IntervalTable(*trend, debugMode);
        // Building the table also writes into the summary, through FinishSummary.
        built.FinishSummary(summary);
        out.table = built.table;
    }
    return out;
}
bool IntervalExport(const LogSources &s, const TrendExport::Options &options, const TrendExport::GroupSink &sink,
                    QString *failure)
{
    const clsInterval *trend = RecordAs<clsInterval>(s);
    // Interval exports hand their groups to the sink one by one instead of returning a single
    // text.
    return trend ? TrendExport::IntervalText(*trend, s.Kind(), options, sink) : MissingRecord(failure);
}

// With the unit columns: an interval trend whose first gas reads in %LEL (as the table's heading
// shows it) and every alarm trend.
int IntervalFileTypes(const LogSources &s)
{
    const clsInterval *trend = RecordAs<clsInterval>(s);
    return trend && modGasCommon::GasCaption(trend, 0).contains(QLatin1String("%LEL")) ? 5703 : 5704;
}
int AlarmFileTypes(const LogSources &)
{
    return 5703;
}

void PrepareAlarm(clsLogRecord &record, const ReloadOptions &options)
{
    if (auto *trend = dynamic_cast<clsAlarm *>(&record))
        trend->setExportRawData(options.exportRawData);
}
TrendFileCheck::Finding AlarmProblem(const clsLogRecord &record)
{
    const auto *trend = dynamic_cast<const clsAlarm *>(&record);
    return trend ? TrendFileCheck::Check(*trend) : TrendFileCheck::Finding{};
}
bool AlarmSummary(const LogSources &s, TextTable &summary)
{
    const clsAlarm *trend = RecordAs<clsAlarm>(s);
    if (trend)
        TrendSummaries::AlarmSummary(summary, *trend);
    return trend;
}
LogTable AlarmTable(const LogSources &s, TextTable &, bool)
{
    LogTable out;
    if (const clsAlarm *trend = RecordAs<clsAlarm>(s))
        out.table = TrendTables::AlarmTable(*trend);
    return out;
}
bool AlarmExport(const LogSources &s, const TrendExport::Options &options, QString *text, QString *failure)
{
    const clsAlarm *trend = RecordAs<clsAlarm>(s);
    if (!trend)
        return MissingRecord(failure);
    *text = TrendExport::AlarmText(*trend, options);
    return true;
}

// Calibration history and bump test: one record class; the table and export differ by kind.
bool HistorySummary(const LogSources &s, TextTable &summary)
{
    const clsHistory *history = RecordAs<clsHistory>(s);
    if (history)
        SummaryTables::LogSummary(summary, *history);
    return history;
}
LogTable HistoryTable(const LogSources &s, TextTable &, bool)
{
    LogTable out;
    if (const clsHistory *history = RecordAs<clsHistory>(s)) {
        // A fresh table per call, so a table an earlier caller still holds is not rewritten.
        auto table = std::make_shared<TextTable>();
        HistoryTables::HistoryTable(*table, *history, s.Kind());
        out.table = table;
    }
    return out;
}
bool HistoryExport(const LogSources &s, const TrendExport::Options &options, QString *text, QString *failure)
{
    const clsHistory *history = RecordAs<clsHistory>(s);
    if (!history)
        return MissingRecord(failure);
    *text = LogExport::HistoryText(*history, s.Kind(), options.separator);
    return true;
}

bool SnapShotSummary(const LogSources &s, TextTable &summary)
{
    const clsSnapShot *shot = RecordAs<clsSnapShot>(s);
    if (shot)
        SummaryTables::SnapShotSummary(summary, *shot);
    return shot;
}
LogTable SnapShotTable(const LogSources &s, TextTable &, bool)
{
    LogTable out;
    if (const clsSnapShot *shot = RecordAs<clsSnapShot>(s)) {
        auto table = std::make_shared<TextTable>();
        HistoryTables::SnapShotTable(*table, *shot);
        out.table = table;
    }
    return out;
}
bool SnapShotExport(const LogSources &s, const TrendExport::Options &options, QString *text, QString *failure)
{
    const clsSnapShot *shot = RecordAs<clsSnapShot>(s);
    if (!shot)
        return MissingRecord(failure);
    *text = LogExport::SnapShotText(*shot, options.separator);
    return true;
}

// The event kinds list their rows straight from the database; the alarm, trouble and power events
// take their summary from their record, the sensor change history fills it with its table from the
// log's header row.
bool EventSummary(const LogSources &s, TextTable &summary)
{
    // Without a loaded record the summary is left as it was and false is returned.
    if (s.record)
        SummaryTables::LogSummary(summary, *s.record);
    return s.record;
}
bool SensorSummary(const LogSources &, TextTable &)
{
    // Reports success without writing anything; EventTable fills this kind's summary from the
    // header row.
    return true;
}
LogTable EventTable(const LogSources &s, TextTable &summary, bool)
{
    LogTable out;
    auto table = std::make_shared<TextTable>();
    // out.read carries the database result. The table is kept even on failure, with whatever rows
    // were written.
    out.read = EventTables::EventTable(*table, summary, s.Kind(), s.seqNo, s.databasePath, &out.failure);
    out.table = table;
    return out;
}
bool EventExport(const LogSources &s, const TrendExport::Options &options, QString *text, QString *failure)
{
    return LogExport::EventText(s.Kind(), s.seqNo, s.databasePath, options.separator, text, failure);
}

// Columns in order: kind, record factory, prepare, load check, summary, table, group export, whole
// export, file types. Only the two interval rows stream groups, the bar hole has no table, and the
// sensor change history has no record class, so it relies on the database alone.
constexpr std::array<Row, 10> Rows = {{
    {IntervalTrend, NewRecord<clsInterval>, PrepareInterval, IntervalProblem, IntervalSummary, IntervalTable,
     IntervalExport, nullptr, IntervalFileTypes},
    {BarHole, NewRecord<clsInterval>, PrepareInterval, IntervalProblem, IntervalSummary, nullptr, IntervalExport,
     nullptr, nullptr},
    {AlarmTrend, NewRecord<clsAlarm>, PrepareAlarm, AlarmProblem, AlarmSummary, AlarmTable, nullptr, AlarmExport,
     AlarmFileTypes},
    {CalibrationHistory, NewRecord<clsHistory>, nullptr, nullptr, HistorySummary, HistoryTable, nullptr,
     HistoryExport, nullptr},
    {BumpTest, NewRecord<clsHistory>, nullptr, nullptr, HistorySummary, HistoryTable, nullptr, HistoryExport,
     nullptr},
    {SnapShotData, NewRecord<clsSnapShot>, nullptr, nullptr, SnapShotSummary, SnapShotTable, nullptr,
     SnapShotExport, nullptr},
    {AlarmEvents, NewRecord<clsAlarmEvent>, nullptr, nullptr, EventSummary, EventTable, nullptr, EventExport,
     nullptr},
    {TroubleEvents, NewRecord<clsTroubleEvent>, nullptr, nullptr, EventSummary, EventTable, nullptr, EventExport,
     nullptr},
    {PowerEvents, NewRecord<clsPowerEvent>, nullptr, nullptr, EventSummary, EventTable, nullptr, EventExport,
     nullptr},
    {SensorChangeHistory, nullptr, nullptr, nullptr, SensorSummary, EventTable, nullptr, EventExport, nullptr},
}};
} // namespace

std::span<const Row> All()
{
    return Rows;
}

const Row *Find(qint32 type)
{
    return LogKindRegistry::RowOf(Rows, type);
}

LogSources SourcesOf(qint32 type, qint32 seqNo, const QString &databasePath, clsLogRecord *record)
{
    LogSources s;
    // If Find gives no row, Kind() returns 0, MakeExportText produces an empty export and
    // ExportFileTypes returns 5701.
    s.view = Find(type);
    s.seqNo = seqNo;
    s.databasePath = databasePath;
    s.record = record;
    return s;
}

int ExportFileTypes(const LogSources &sources)
{
    return sources.view && sources.view->exportFileTypes ? sources.view->exportFileTypes(sources) : 5701;
}

QString Reload(const Row &row, clsLogRecord &record, qint32 seqNo, const QString &databasePath,
               const ReloadOptions &options, QString *cutShort)
{
    // Order matters: clear the old data, set the key, apply the row's settings, then reload, so
    // the key and settings are in place when ReLoad reads.
    record.ClearDatas();
    record.setSeqNo(seqNo);
    if (row.prepare)
        row.prepare(record, options);
    // A log whose rows are gone shows its cleared fields; only a database that cannot be read is
    // reported.
    if (!record.ReLoad()) {
        // The probe opens with the shared busy timeout and returns the opener's last error text.
        Db probe;
        if (!probe.Open(databasePath, StoreReads::BusyTimeoutMs()))
            return probe.LastError();
    }
    // A trend is never shown as if it were whole: a file cut short is shown as far as it goes (and
    // said so), one that cannot be read at all is refused.
    const TrendFileCheck::Finding trendFile = row.loadProblem ? row.loadProblem(record) : TrendFileCheck::Finding{};
    if (trendFile.Unreadable())
        return trendFile.text;
    // Overwritten on every load that is not refused with the finding's text, so a warning left
    // from an earlier log does not linger.
    if (cutShort)
        *cutShort = trendFile.text;
    // An empty string means the log loaded.
    return QString();
}
} // namespace LogKindViews

int LogSources::Kind() const
{
    // 0 stands for sources without a view row.
    return view ? int(view->type) : 0;
}
