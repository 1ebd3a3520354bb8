/*
 * Builds the Log Browse data table for the event kinds from rows read out of the database by the
 * log's key. For the sensor change history it also builds a four-row summary from the log's header
 * row. The tables are filled from whatever was read, and the read result is returned only at the
 * end.
 */
#include "logview/EventTables.h"

#include "logview/BrowseTexts.h"
#include "logview/EventKinds.h"
#include "core/Messages.h"
#include "grid/TableData.h"

namespace
{
// A heading row, then serial number, user and the header's date, each as a label and a value. The
// first block alignment covers the heading row; the second covers rows 1 to 3 across both columns.
void FillSensorSummary(TextTable &summary, const DbRecordSet &head)
{
    summary.Clear();
    summary.setCols(2);
    summary.setRows(4);
    summary.setMergeCells(2);
    summary.setRow(0, 0, true, {modMain::LoadMessage(5604), modMain::LoadMessage(5605)});
    summary.setRow(1, 0, true, {modMain::LoadMessage(5608), head.TextField(QStringLiteral("SerialNo"))});
    summary.setRow(2, 0, true, {modMain::LoadMessage(5610), head.TextField(QStringLiteral("UserID"))});
    const QString last = BrowseTexts::GeneralDate(head, QStringLiteral("Dates"));
    summary.setRow(3, 0, true, {modMain::LoadMessage(5668), last});
    summary.setBlockAlignment(0, 0, 0, 1, 4);
    summary.setBlockAlignment(1, 0, 3, 1, 1);
}
} // namespace

namespace EventTables
{
bool EventTable(TextTable &browse, TextTable &summary, int kind, qint32 seqNo, const QString &databasePath,
                    QString *failure)
{
    const LogKindRegistry::LogKind *k = LogKindRegistry::Find(kind);
    // An unknown or non-event kind leaves both tables untouched and counts as success.
    if (!k || !LogKindRegistry::IsEventKind(kind))
        return true;
    DbRecordSet head;
    DbRecordSet rows;
    // The read result is kept for the return value, because the tables are built even when the
    // read failed.
    const bool read = ReadEventLog(*k, seqNo, databasePath, head, rows, failure);

    browse.setCols(2 + int(k->eventColumns.size()));
    browse.setRows(1);
    browse.setMergeCells(2);
    browse.setRow(0, 0, false, QStringList{modMain::LoadMessage(5620), modMain::LoadMessage(5621)} + EventHeadings(*k));
    if (kind == SensorChangeHistory)
        FillSensorSummary(summary, head);
    // With no rows the table keeps only its heading row; otherwise it gets one row per record
    // below the heading, so 3 records give 4 rows.
    if (rows.RecordCount() > 0)
        browse.setRows(rows.RecordCount() + 1);
    for (int n = 1; !rows.Eof(); rows.MoveNext(), ++n)
        browse.setRow(n, 0, false,
                   QStringList{QString::number(n), BrowseTexts::GeneralDate(rows, QStringLiteral("Dates"))} +
                       EventFields(*k, rows));

    browse.setColAlignment(-1, 1);
    browse.setColAlignment(0, 4);
    if (kind == SensorChangeHistory)
        browse.setColAlignment(4, 4);
    browse.setBlockAlignment(0, 0, 0, browse.Cols() - 1, 4);
    return read;
}
} // namespace EventTables
