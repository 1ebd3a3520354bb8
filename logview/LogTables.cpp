/*
 * Runs the opened log's kind-row builders for its summary and, when asked, its table, and packs
 * both into a LogTable; an unknown kind gets an empty one.
 */
#include "logview/LogTables.h"

#include "grid/TableData.h"
#include "logview/LogKindViews.h"

namespace LogTables
{
LogTable Build(const LogSources &s, bool withTable)
{
    LogTable out;
    const LogKindViews::Row *view = s.view;
    if (!view)
        return out;
    auto summary = std::make_shared<TextTable>();
    const bool hasSummary = view->summary && view->summary(s, *summary);
    if (withTable && view->table)
        out = view->table(s, *summary);
    if (hasSummary)
        out.summary = summary;
    return out;
}
} // namespace LogTables
