/*
 * Builds the Data page's preview table for a list entry key. Show splits the key into its letter
 * and id, marks the log as the page's selection when its kind's row selects, and then either puts
 * in the two-row stub for group and stub folders or hands off to the kind row's preview function.
 * The property previews share PropertyTable, which sizes and merges the table, writes the heading
 * and reads the Log_Head row by SeqNo. Their summaries then fill rows 1 to 7 with label and value
 * pairs and put the gas rows from row 8 on. A failed read leaves its reason in Result::failure and
 * only the heading in the table.
 */
#include "navigator/LogPreview.h"

#include "core/Db.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "logview/TrendGas.h"
#include "navigator/LogKinds.h"
#include "navigator/PeakValue.h"
#include "navigator/StoredLogRow.h"
#include "records/StoredGasList.h"

namespace LogPreview
{
namespace
{
using modMain::LoadMessage;

using modGasCommon::NoReadingText;
// Shown as the concentration when a snap shot's first reading holds NoDataValue.
const QString Stars = QStringLiteral("*****");

// Row 0 of the property tables: "Property" and "Value" over the gas columns, merged across.
void PropertyHeading(PreviewTable &t)
{
    t.SetRow(0, 0, false,
             {LoadMessage(5604), LoadMessage(5605), LoadMessage(5605), LoadMessage(5605), LoadMessage(5605)});
    t.SetMergeRow(0, true);
}

// Rows 3 to 5: the identities.
void IdentityRows(PreviewTable &t, const StoredLogRow &row)
{
    t.SetRow(3, 0, true,
             {LoadMessage(5608),
              modMain::BlankFiller(row.Text(QStringLiteral("SerialNo")), modMain::SerialNoKind)});
    t.SetRow(4, 0, true,
             {LoadMessage(5609),
              modMain::BlankFiller(row.Text(QStringLiteral("StationID")), modMain::StationIDKind)});
    t.SetRow(
        5, 0, true,
        {LoadMessage(5610), modMain::BlankFiller(row.Text(QStringLiteral("UserID")), modMain::UserIDKind)});
}

// The gas rows of a trend from row `first` on.
void WriteRows(PreviewTable &t, int first, const QList<QStringList> &rows)
{
    for (int r = 0; r < rows.size(); ++r)
        t.SetRow(first + r, 0, false, rows.at(r));
}

// The formats both trend tables end with: grey gas captions, centred heading and gas cells.
void TrendFormats(PreviewTable &t, int lastRow)
{
    // Row 8 holds the gas captions in columns 1 to 4. Row 0 and the gas rows are centred;
    // everything else is left-aligned.
    t.SetCellBackColor(8, 1, 8, 4, PreviewTable::Grey);
    t.SetColAlignment(-1, PreviewTable::Left);
    t.SetCellAlignment(0, 0, 0, 4, PreviewTable::Centre);
    t.SetCellAlignment(8, 1, lastRow, 4, PreviewTable::Centre);
    // Rows 1 to 7 are label and value pairs and merge across. The gas rows stay unmerged so each
    // gas keeps its own column.
    for (int r = 1; r <= lastRow; ++r)
        t.SetMergeRow(r, r <= 7);
}

// Fills the 16-row table of an interval trend or bar hole. With dataCount false (bar holes), row 6
// holds the no-reading text in both cells.
void TrendSummary(const DbRecordSet &rs, bool dataCount, PreviewTable &t)
{
    const StoredLogRow row(rs);
    t.SetRow(1, 0, true, {LoadMessage(5606), row.Text(QStringLiteral("Names"))});
    const DateValue last = row.Date(QStringLiteral("Last"));
    t.SetRow(2, 0, true,
             {LoadMessage(5607), row.GeneralDate(QStringLiteral("Dates")) + LoadMessage(5676) +
                                     (last == NoDate ? QString() : last.toGeneralDate())});
    IdentityRows(t, row);
    if (dataCount)
        t.SetRow(6, 0, true, {LoadMessage(5611), row.Number(QStringLiteral("Dcount"))});
    else
        t.SetRow(6, 0, true, {NoReadingText, NoReadingText});
    t.SetRow(7, 0, true, {LoadMessage(5612), row.Number(QStringLiteral("Interval"))});

    // The gas rows start at row 8; TrendFormats is given 15, the table's last row.
    WriteRows(t, 8, TrendGasRows::Build(StoredGasList(rs), TrendGasRows::IntervalRows, TrendGasColumns));

    TrendFormats(t, 15);
    // Rows 11 and 13 are set back to left after the centring of rows 8 to 15, which is why this
    // must follow TrendFormats.
    t.SetCellAlignment(11, 0, 11, 4, PreviewTable::Left);
    t.SetCellAlignment(13, 0, 13, 4, PreviewTable::Left);
}

// Fills the 12-row table of an alarm trend. It lays out rows 1 to 7 like a trend's, with the alarm
// date in row 2, followed by the alarm gas rows and a value row for the alarm moment.
void AlarmSummary(const DbRecordSet &rs, float peak, PreviewTable &t)
{
    const StoredLogRow row(rs);
    t.SetRow(1, 0, true, {LoadMessage(5606), row.Text(QStringLiteral("Names"))});
    t.SetRow(2, 0, true, {LoadMessage(5616), row.GeneralDate(QStringLiteral("Dates"))});
    IdentityRows(t, row);
    t.SetRow(6, 0, true, {LoadMessage(5611), row.Number(QStringLiteral("Dcount"))});
    t.SetRow(7, 0, true, {LoadMessage(5612), row.Number(QStringLiteral("Interval"))});
    const StoredGasList gases(rs);
    QList<QStringList> rows = TrendGasRows::Build(gases, TrendGasRows::AlarmRows, TrendGasColumns);
    // Only the first gas's reading at the alarm moment is known; the others show no value.
    QStringList value{LoadMessage(5605), TrendGas::Of(gases, 0).MomentText(peak)};
    // Pads the value row with no-reading cells to the width of the first gas row, keeping the
    // columns aligned. For example, a five-cell first row gets three pads after the label and the
    // reading.
    while (value.size() < rows.first().size())
        value << NoReadingText;
    // Index 1 sits just below the caption row, which is table row 9.
    rows.insert(1, value);
    WriteRows(t, 8, rows);
    TrendFormats(t, 11);
}

// Takes the newest SnapShot row of the log (Dates descending, SeqNo breaking ties) for rows 6 and
// 7: the first gas's name and its concentration. Without a head row, relNo stays 0, the name and
// identity rows stay empty, and the query runs for RelNo 0.
void SnapShotSummary(Db &db, const DbRecordSet &head, PreviewTable &t)
{
    qint64 relNo = 0;
    if (head.RecordCount() > 0) {
        const StoredLogRow row(head);
        relNo = head.IntField(QStringLiteral("SeqNo"));
        t.SetRow(1, 0, true, {LoadMessage(5606), row.Text(QStringLiteral("Names"))});
        t.SetRow(2, 0, true, {LoadMessage(5607), row.GeneralDate(QStringLiteral("Dates"))});
        IdentityRows(t, row);
    }
    DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select * From SnapShot Where RelNo = ? Order By Dates DESC, SeqNo"), {relNo});
    if (rs.IsOpen() && rs.RecordCount() > 0) {
        rs.MoveFirst();
        const StoredLogRow row(rs);
        const double value = row.Value(QStringLiteral("Gas1val"));
        QStringList gasRow{LoadMessage(5750), row.GasName(1)};
        QString concentration = NoReadingText;
        // A null reading keeps the gas name and the no-reading text. NoValue swaps the name for
        // GasCaption(5), still with no reading. NoDataValue shows the stars, and FEValue keeps the
        // no-reading text. Any other value goes through PassText with the display limits, and only
        // a numeric result gets a unit.
        if (rs.IsNull(QStringLiteral("Gas1val"))) {
            // No reading stored: the first gas with no value.
        } else if (value == modGasCommon::NoValue) {
            gasRow = QStringList{LoadMessage(5750), row.GasCaption(5)};
        } else if (value == modGasCommon::NoDataValue) {
            concentration = Stars;
        } else if (value != modGasCommon::FEValue) {
            concentration = modGasCommon::PassText(Numbers::storedNumber(value, QString()),
                                                   row.Value(QStringLiteral("DispLimitUpper")),
                                                   row.Value(QStringLiteral("DispLimitLower")));
            if (Numbers::isNumeric(concentration))
                concentration += u' ' + (rs.YesNoField(QStringLiteral("Range")) ? row.Text(QStringLiteral("Unit2"))
                                                                                 : row.Text(QStringLiteral("Unit1")));
        }
        t.SetRow(6, 0, false, gasRow);
        t.SetRow(7, 0, false, {LoadMessage(5680), modMain::MapInstrumentGlyphs(concentration)});
    }
    // Rows 1 to 5 merge across both columns; the gas rows 6 and 7 do not.
    for (int r = 1; r <= 7; ++r)
        t.SetMergeRow(r, r <= 5);
    t.SetCellBackColor(6, 1, 6, 1, PreviewTable::Grey);
    t.SetColAlignment(-1, PreviewTable::Left);
    t.SetCellAlignment(0, 0, 0, 1, PreviewTable::Centre);
    t.SetCellAlignment(6, 1, 7, 1, PreviewTable::Centre);
}

// The log's Log_Head row by the key's id; no row for an id that is no number.
DbRecordSet LogRow(Db &db, const QString &id)
{
    // parseInt32 must yield a value and isNumeric must accept the whole id. Otherwise no query
    // runs and a closed record set is returned.
    const auto seqNo = Numbers::parseInt32(id);
    if (!seqNo || !Numbers::isNumeric(id))
        return DbRecordSet();
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?"), {*seqNo});
    // Callers check RecordCount before reading fields, so an open but empty set is fine here.
    if (rs.IsOpen())
        rs.MoveFirst();
    return rs;
}

// The property table of `rows` by `cols` (5: the gases' values merge across their columns) under its
// heading, and the log's Log_Head row in `rs`. False, with the reason in the result, when the row
// could not be read.
bool PropertyTable(Db &db, const QString &id, int rows, int cols, Result &result, DbRecordSet &rs)
{
    PreviewTable &t = result.table;
    // The table is sized and given its heading before the read, so a missing or unreadable row
    // still leaves the heading shown.
    t.Resize(rows, cols);
    t.SetMergeCells(true);
    // Columns 3 and 4 exist only in the five-column trend tables; the two-column snap-shot table
    // skips them.
    if (cols > 2) {
        t.SetMergeCol(3, true);
        t.SetMergeCol(4, true);
    }
    PropertyHeading(t);
    rs = LogRow(db, id);
    // A closed set counts as a failure only for an id that LogRow would have queried. For an id
    // that is no number, the closed set is expected and the preview goes on with no row. The set's
    // own error is preferred over the database's last error.
    if (!rs.IsOpen() && Numbers::parseInt32(id) && Numbers::isNumeric(id)) {
        result.failure = rs.Error().isEmpty() ? db.LastError() : rs.Error();
        return false;
    }
    return true;
}

} // namespace

void IntervalTrendPreview(Db &db, const LogKindRegistry::LogKind &, const QString &id, Result &result)
{
    DbRecordSet rs;
    // Trend summaries need the row. Without one, the table keeps only its heading.
    if (PropertyTable(db, id, 16, 5, result, rs) && rs.RecordCount() > 0)
        TrendSummary(rs, true, result.table);
}

void BarHolePreview(Db &db, const LogKindRegistry::LogKind &, const QString &id, Result &result)
{
    DbRecordSet rs;
    if (PropertyTable(db, id, 16, 5, result, rs) && rs.RecordCount() > 0)
        TrendSummary(rs, false, result.table);
}

void AlarmTrendPreview(Db &db, const LogKindRegistry::LogKind &, const QString &id, Result &result)
{
    // The peak is loaded before the table so AlarmSummary can show it. An id parseInt32 rejects is
    // looked up as 0, and a missing peak is shown as NoValue.
    if (Numbers::isNumeric(id))
        result.peakValue = PeakValue::LoadLogPeakFlags(db, Numbers::parseInt32(id).value_or(0));
    DbRecordSet rs;
    if (PropertyTable(db, id, 12, 5, result, rs) && rs.RecordCount() > 0)
        AlarmSummary(rs, result.peakValue.value_or(modGasCommon::NoValue), result.table);
}

void SnapShotPreview(Db &db, const LogKindRegistry::LogKind &, const QString &id, Result &result)
{
    DbRecordSet rs;
    // Snap shots are filled even without a head row; SnapShotSummary then queries RelNo 0 and
    // still sets the merges and alignments.
    if (PropertyTable(db, id, 8, 2, result, rs))
        SnapShotSummary(db, rs, result.table);
}

PreviewTable FolderStub()
{
    PreviewTable t(2, 2);
    t.SetRow(0, 0, false, {LoadMessage(5604), LoadMessage(5605)});
    t.SetRow(1, 0, false, {LoadMessage(5622), LoadMessage(5623)});
    return t;
}

Result Show(Db &db, const QString &key)
{
    Result result;
    // The same letter is looked up both as an item letter, which gives the entry's kind, and as a
    // folder letter, which gives the folder's kind.
    const QChar letter = LogKinds::LetterOf(key);
    const QString id = LogKinds::IdOf(key);
    const LogKindRegistry::LogKind *kind = LogKindRegistry::ByItemLetter(letter);
    const LogKinds::Row *row = kind ? LogKinds::Find(kind->type) : nullptr;
    if (row && row->selects) {
        result.setsSelection = true;
        result.dataType = kind->type;
        // An id that is no number selects SeqNo 0.
        result.seqNo = Numbers::parseInt32(id).value_or(0);
    }
    PreviewTable &t = result.table;
    // This heading row stays when neither the stub nor a preview function replaces it, for example
    // for a kind whose row has no preview.
    t.SetRow(0, 0, false, {LoadMessage(5105), LoadMessage(5106)});

    // Some type folders get no stub: the heading row alone.
    const LogKindRegistry::LogKind *folder = LogKindRegistry::ByFolderLetter(letter);
    const LogKinds::Row *folderRow = folder ? LogKinds::Find(folder->type) : nullptr;
    // Group folders, and folders whose row asks for a stub, get the stub in place of the whole
    // table, heading included. The buttons are disabled and no preview runs.
    if (LogKinds::IsGroupLetter(letter) || (folderRow && folderRow->folderStub)) {
        t = FolderStub();
        t.SetColAlignment(-1, PreviewTable::Left);
        t.SetCellAlignment(0, 0, 0, 1, PreviewTable::Centre);
        result.buttonsEnabled = false;
        return result;
    }
    // The preview function may resize and rewrite the table, heading included, as PropertyTable
    // does.
    if (row && row->preview)
        row->preview(db, *kind, id, result);
    return result;
}

} // namespace LogPreview
