/*
 * Builds the two-column summary grid for log and snap-shot records. Each caller lists its rows as
 * a caption id, a base-info field and a date flag, and one shared filler writes a heading row
 * followed by one row per entry.
 */
#include "logview/SummaryTables.h"

#include "logview/BrowseTexts.h"
#include "core/Messages.h"
#include "grid/TableData.h"
#include "records/LogFields.h"
#include "records/clsSnapShot.h"

namespace
{
struct SummaryRow {
    int caption;   // message id
    int field;     // GasBaseInfo field
    bool isDate;
};

// Replaces whatever the grid held. It takes rows.size() + 1 rows because row 0 is the heading, so
// LogSummary's four entries give a five-row grid.
void FillRows(TextTable &grid, const clsLogRecord &record, const QList<SummaryRow> &rows)
{
    grid.Clear();
    grid.setCols(2);
    grid.setRows(int(rows.size()) + 1);
    grid.setMergeCells(2);
    grid.setRow(0, 0, true, {modMain::LoadMessage(5604), modMain::LoadMessage(5605)});
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant value = record.GasBaseInfo(rows[i].field);
        // Date fields go through the browse date text; any other field shows the QVariant's plain
        // string.
        const QString text = rows[i].isDate ? BrowseTexts::GeneralDate(value) : value.toString();
        grid.setRow(i + 1, 0, true, {modMain::LoadMessage(rows[i].caption), text});
    }
    grid.setBlockAlignment(0, 0, 0, grid.Cols() - 1, 4);
    grid.setBlockAlignment(1, 0, 3, grid.Cols() - 1, 1);
}
} // namespace

namespace SummaryTables
{
void LogSummary(TextTable &grid, const clsLogRecord &record)
{
    FillRows(grid, record,
             {{5608, BaseInfoField::SerialNo, false},
              {5609, BaseInfoField::StationID, false},
              {5610, BaseInfoField::UserID, false},
              {5668, BaseInfoField::Dates, true}});
}

void SnapShotSummary(TextTable &grid, const clsSnapShot &record)
{
    FillRows(grid, record,
             {{5606, BaseInfoField::Names, false},
              {5607, BaseInfoField::Dates, true},
              {5608, BaseInfoField::SerialNo, false},
              {5609, BaseInfoField::StationID, false},
              {5610, BaseInfoField::UserID, false}});
}

} // namespace SummaryTables
