#include "logview/LogTables.h"

#include "core/LogKindRegistry.h"
#include "grid/TableData.h"
#include "logview/EventTables.h"
#include "logview/HistoryTables.h"
#include "logview/SummaryTables.h"
#include "logview/TrendSummaries.h"
#include "logview/TrendTables.h"
#include "records/clsAlarm.h"
#include "records/clsHistory.h"
#include "records/clsInterval.h"
#include "records/clsSnapShot.h"

namespace
{
// The summary of a kind that has one; false for the others.
bool Summary(const LogSources &s, TextTable &summary)
{
    using namespace LogKindRegistry;
    if (IsIntervalKind(s.kind) && s.interval)
        TrendSummaries::TrendSummary(summary, *s.interval, s.kind);
    else if (s.kind == AlarmTrend && s.alarm)
        TrendSummaries::AlarmSummary(summary, *s.alarm);
    else if (IsHistoryKind(s.kind) && s.history)
        SummaryTables::LogSummary(summary, *s.history);
    else if (s.kind == SnapShotData && s.snapShot)
        SummaryTables::SnapShotSummary(summary, *s.snapShot);
    else if (IsEventKind(s.kind) && s.kind != SensorChangeHistory && s.eventRecord)
        SummaryTables::LogSummary(summary, *s.eventRecord);
    else
        return s.kind == SensorChangeHistory; // filled with its table, from the log's header row
    return true;
}
} // namespace

namespace LogTables
{
LogTable Build(const LogSources &s, bool withTable, bool debugMode)
{
    using namespace LogKindRegistry;
    LogTable out;
    auto summary = std::make_shared<TextTable>();
    const bool hasSummary = Summary(s, *summary);
    if (withTable) {
        if (s.kind == IntervalTrend && s.interval) {
            const TrendTables::IntervalTrendTable built = TrendTables::IntervalTable(*s.interval, debugMode);
            built.FinishSummary(*summary);
            out.table = built.table;
        } else if (s.kind == AlarmTrend && s.alarm) {
            out.table = TrendTables::AlarmTable(*s.alarm);
        } else if (IsHistoryKind(s.kind) && s.history) {
            auto table = std::make_shared<TextTable>();
            HistoryTables::HistoryTable(*table, *s.history, s.kind);
            out.table = table;
        } else if (s.kind == SnapShotData && s.snapShot) {
            auto table = std::make_shared<TextTable>();
            HistoryTables::SnapShotTable(*table, *s.snapShot);
            out.table = table;
        } else if (IsEventKind(s.kind)) {
            auto table = std::make_shared<TextTable>();
            out.read = EventTables::EventTable(*table, *summary, s.kind, s.seqNo, s.databasePath, &out.failure);
            out.table = table;
        }
    }
    if (hasSummary)
        out.summary = summary;
    return out;
}
} // namespace LogTables
