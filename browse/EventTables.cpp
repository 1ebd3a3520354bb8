/*
 * Fills the Log Browse data grid with one log's event rows straight from the database, and for
 * sensor history the summary grid too. ShowEventTable opens the database, writes the headings row,
 * reads the Log_Head row for the key, then the kind's rows, newest first, numbered from 1. It
 * keeps its own copy of the kind list and row texts. A kind outside 5 to 8 leaves both grids
 * untouched and counts as success.
 */
#include "browse/EventTables.h"

#include "browse/BrowseTexts.h"
#include "core/Db.h"
#include "core/Messages.h"
#include "core/modGasCommon.h"
#include "grid/Grid.h"
#include "grid/GridRows.h"

namespace
{
struct KindTable {
    int kind;
    const char *table;
    QStringList headings; // after "No" and "Date/Time"
};

const KindTable *FindKind(int kind)
{
    static const KindTable kinds[] = {
        {5, "Alarm_Event", {"Gas", "Event"}},
        {6, "Trouble_Event", {"Gas/Body", "Event"}},
        {7, "Power_Event", {"Power"}},
        {8, "SensorHistory", {"SensorNO", "Gas", "FullScale"}},
    };
    for (const KindTable &k : kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// The texts of one detail row after its number and date.
QVariantList RowTexts(int kind, const DbRecordSet &row)
{
    switch (kind) {
    case 5:
    case 6:
        return {row.TextField(QStringLiteral("GasName")),
                modGasCommon::EventCodeName(qint32(row.IntField(QStringLiteral("Alarm_Type"), 0)))};
    case 7:
        return {row.YesNoField(QStringLiteral("Power_Type")) ? QStringLiteral("ON") : QStringLiteral("OFF")};
    default:
        return {row.Field(QStringLiteral("SensorNo")).toString(), row.Field(QStringLiteral("GasName")).toString(),
                row.Field(QStringLiteral("FullScale")).toString()};
    }
}

// Looks the name up in sqlite_master, so a missing table is found without a failing query; a query
// that cannot run also reads as no table.
bool HasTable(Db &db, const QString &table)
{
    DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select name From sqlite_master Where type = 'table' And name = ?;"), {table});
    return rs.IsOpen() && rs.RecordCount() > 0;
}

// Rebuilds the summary as four label and value rows: the headings, then the head's serial number,
// user and date, with labels from modMain::LoadMessage.
void FillSensorSummary(Grid &summary, const DbRecordSet &head)
{
    summary.Clear();
    summary.setCols(2);
    summary.setRows(4);
    summary.setMergeCells(2);
    SetGridRow(summary, 0, 0, true, {modMain::LoadMessage(5604), modMain::LoadMessage(5605)});
    SetGridRow(summary, 1, 0, true, {modMain::LoadMessage(5608), head.TextField(QStringLiteral("SerialNo"))});
    SetGridRow(summary, 2, 0, true, {modMain::LoadMessage(5610), head.TextField(QStringLiteral("UserID"))});
    const QString last = BrowseTexts::GeneralDate(head, QStringLiteral("Dates"));
    SetGridRow(summary, 3, 0, true, {modMain::LoadMessage(5668), last});
    summary.setCell(Grid::CellAlignmentSetting, 0, 0, 0, 1, 4);
    summary.setCell(Grid::CellAlignmentSetting, 1, 0, 3, 1, 1);
}

bool Fail(QString *failure, const QString &reason)
{
    if (failure)
        *failure = reason;
    return false;
}
} // namespace

namespace EventTables
{
bool ShowEventTable(Grid &browse, Grid &summary, int kind, qint32 seqNo, const QString &databasePath,
                    QString *failure)
{
    const KindTable *k = FindKind(kind);
    // A kind with no table here is not an error: the grids are left as they were.
    if (!k)
        return true;
    Db db;
    if (!db.Open(databasePath))
        return Fail(failure, db.LastError());

    browse.setCols(2 + int(k->headings.size()));
    browse.setRows(1);
    browse.setMergeCells(2);
    QVariantList headings{modMain::LoadMessage(5620), modMain::LoadMessage(5621)};
    for (const QString &h : k->headings)
        headings << h;
    SetGridRow(browse, 0, 0, false, headings);

    DbRecordSet head = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?;"), {seqNo});
    if (!head.IsOpen())
        return Fail(failure, head.Error());
    // A missing head row gives key 0; the detail query still runs with it.
    const qint64 key = head.Eof() ? 0 : head.IntField(QStringLiteral("SeqNo"));
    // The summary is filled before the rows are read, so a failing row query still leaves it
    // filled.
    if (kind == 8)
        FillSensorSummary(summary, head);

    const QString table = QLatin1String(k->table);
    // Only sensor history may lack its table; then the grid keeps just its headings row.
    if (kind != 8 || HasTable(db, table)) {
        // The table name comes from the fixed list above, never from stored or outside text.
        DbRecordSet rows = db.OpenRecordset(
            QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates DESC;").arg(table), {key});
        if (!rows.IsOpen())
            return Fail(failure, rows.Error());
        // The row count is set only when rows exist, so an empty result keeps the single headings
        // row.
        if (rows.RecordCount() > 0)
            browse.setRows(rows.RecordCount() + 1);
        // n numbers the rows from 1 in the order read, newest first, and is also their grid row.
        for (int n = 1; !rows.Eof(); rows.MoveNext(), ++n) {
            QVariantList texts{n, BrowseTexts::GeneralDate(rows, QStringLiteral("Dates"))};
            texts << RowTexts(kind, rows);
            SetGridRow(browse, n, 0, false, texts);
        }
    }

    browse.setColAlignment(-1, 1);
    browse.setColAlignment(0, 4);
    if (kind == 8)
        browse.setColAlignment(4, 4);
    browse.setCell(Grid::CellAlignmentSetting, 0, 0, 0, browse.Cols() - 1, 4);
    return true;
}
} // namespace EventTables
