#pragma once
// The table and summary of one opened log, of every kind, as plain data: what the Log Browse page
// shows and what the print engine prints, built once from the same records.

#include "logview/LogSources.h"

#include <QString>
#include <memory>

class TableData;
class TextTable;

struct LogTable {
    std::shared_ptr<const TableData> table;  // nullptr without the table view or for a kind without one
    std::shared_ptr<const TextTable> summary; // nullptr for a kind without a summary
    bool read = true;                         // false when the log's rows could not be read
    QString failure;                          // the reason, when not read
};

namespace LogTables
{
// withTable: the data table too (the page's table view); the summary is always built. debugMode: an
// interval trend's table lists its range changes.
LogTable Build(const LogSources &sources, bool withTable, bool debugMode);
} // namespace LogTables
