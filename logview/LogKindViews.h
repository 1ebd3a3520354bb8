#pragma once
// Per log kind, what its views are made of: the record object it reloads and how, and the builders of
// its summary, data table and export text. One row per kind of the kind table (core/LogKindRegistry);
// a new kind adds its row here (and its print row in print/PrintKinds, its Data page row in
// navigator/LogKinds) with its builders.

#include "logview/LogSources.h"
#include "logview/LogTables.h"
#include "logview/TrendFileCheck.h"
#include "logview/TrendExport.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <span>

class TextTable;
class clsLogRecord;

namespace LogKindViews
{
// How the opener wants a trend read: condensed (interval trends) and with the raw-data CSV.
struct ReloadOptions {
    bool condensed = false;
    bool exportRawData = false;
};

struct Row {
    qint32 type;
    // A new empty record object of the kind's record class; nullptr for a kind read straight from the
    // database. Kinds with the same factory share one record class (and one record on a page).
    std::unique_ptr<clsLogRecord> (*newRecord)();
    // Sets the record's reading options before its reload; nullptr when it has none.
    void (*prepare)(clsLogRecord &record, const ReloadOptions &options);
    // What the reloaded record's trend file holds of the log; nullptr for a kind without a trend file.
    TrendFileCheck::Finding (*loadProblem)(const clsLogRecord &record);
    // Fills the summary; false for a kind without one (or without its record).
    bool (*summary)(const LogSources &sources, TextTable &summary);
    // The data table (some kinds also complete the summary; `debugMode` adds the interval trend's
    // diagnostic columns); nullptr for a kind shown without one.
    LogTable (*table)(const LogSources &sources, TextTable &summary, bool debugMode);
    // The export text as a stream of groups (interval trends), or whole; one of the two is set.
    bool (*exportGroups)(const LogSources &sources, const TrendExport::Options &options,
                         const TrendExport::GroupSink &sink, QString *failure);
    bool (*exportWhole)(const LogSources &sources, const TrendExport::Options &options, QString *text,
                        QString *failure);
    // The catalogue id of the save dialog's file types for an export; nullptr for the plain types.
    int (*exportFileTypes)(const LogSources &sources);
};

// Every row, and the row of a stored type (nullptr for anything else).
std::span<const Row> All();
const Row *Find(qint32 type);

// What the builders of a log of `type` read.
LogSources SourcesOf(qint32 type, qint32 seqNo, const QString &databasePath, clsLogRecord *record);

// The catalogue id of the save dialog's file types for the export of the log.
int ExportFileTypes(const LogSources &sources);

// The record of the sources as its kind's record class; nullptr when none was given or it is of
// another class.
template <typename Record> Record *RecordAs(const LogSources &sources)
{
    return dynamic_cast<Record *>(sources.record);
}

// Reloads `record` as the log `seqNo` of the row's kind. "" when it can be shown; otherwise why not: the
// database could not be opened, or the trend file cannot be read. A trend file cut short is shown as far
// as it goes: `cutShort` then says how many samples of how many. A log whose rows are gone reloads as
// its cleared fields, without a failure.
QString Reload(const Row &row, clsLogRecord &record, qint32 seqNo, const QString &databasePath,
               const ReloadOptions &options, QString *cutShort = nullptr);
} // namespace LogKindViews
