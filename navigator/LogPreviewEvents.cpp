// The preview of event and history logs: the newest rows of the log's detail table.
#include "navigator/LogPreview.h"

#include "core/Db.h"
#include "core/Numbers.h"
#include "core/GasCaption.h"
#include "core/modGasCommon.h"
#include "core/LogKindRegistry.h"
#include "logview/EventKinds.h"
#include "logview/HistoryCells.h"
#include "logview/TrendGas.h"
#include "navigator/StoredLogRow.h"
#include "records/StoredGasList.h"
#include "records/clsHistory.h"

#include <array>

namespace LogPreview
{
namespace
{
constexpr int PreviewMaxRows = 10;
constexpr int PreviewHeadRows = 8;

// How a preview of a detail table lays out its kind's rows, as its builder names it.
struct DetailLayout {
    enum Rows { Events, Calibrations, BumpTests } rows;
    // The total of a long event list as "Total" | "<n> Datas" in two cells, not one.
    bool totalApart = false;
    // An event column shown centred; -1 for none.
    int centredColumn = -1;
};

// The preview's headings: the date, then the event columns of the kind, or the result columns of a
// calibration history or bump test.
QStringList Headings(const LogKindRegistry::LogKind &kind, const DetailLayout &layout)
{
    const QString date = QStringLiteral("DateTime");
    if (layout.rows == DetailLayout::Calibrations)
        return {date, QStringLiteral("Gas"), QStringLiteral("Before"), QStringLiteral("After")};
    if (layout.rows == DetailLayout::BumpTests)
        return {date, QStringLiteral("Gas"), QStringLiteral("Test Result"), QStringLiteral("Concentration"),
                QStringLiteral("Judge")};
    return QStringList{date} + EventHeadings(kind);
}

// Captions and gases 1 to 5 of the log (index 0 unused), read as the log's views read them.
struct GasList {
    std::array<QString, 6> caption;
    std::array<TrendGas, 6> gas;
};

// One row of an event log: the same cell texts as the Log Browse table, the export and the paper.
QStringList EventCells(const LogKindRegistry::LogKind &kind, const DbRecordSet &row)
{
    return QStringList{LogKindRegistry::StoredDateText(row, "Dates")} + EventFields(kind, row);
}

void EventRows(const LogKindRegistry::LogKind &kind, bool totalApart, DbRecordSet &rs, int n, PreviewTable &t)
{
    const bool summary = n > PreviewMaxRows;
    t.Resize(summary ? PreviewMaxRows + 1 : n + 1, t.Cols());
    const int shown = summary ? PreviewHeadRows : n;
    for (int i = 0; i < shown && !rs.Eof(); ++i, rs.MoveNext())
        t.SetRow(i + 1, 0, false, EventCells(kind, rs));
    if (!summary)
        return;
    if (totalApart)
        t.SetRow(10, 0, false, {QStringLiteral("..."), QStringLiteral("Total"), QStringLiteral("%1 Datas").arg(n)});
    else
        t.SetRow(10, 0, false, {QStringLiteral("..."), QStringLiteral("Total %1 Datas").arg(n)});
}

// A result row's gas g, read as the history record reads it for the other views.
QStringList ResultCells(const DbRecordSet &rs, const GasList &gases, int g, bool bump)
{
    const TrendGas &gas = gases.gas[size_t(g)];
    const HistoryEntry result = clsHistory::ReadResult(rs, g, bump);
    QStringList cells{StoredLogRow(rs).GeneralDate(QStringLiteral("Dates")), gases.caption[size_t(g)],
                      HistoryCells::ValueText(gas, result.Before), HistoryCells::ValueText(gas, result.After)};
    if (bump)
        cells << HistoryCells::JudgeText(gas, result.Judge);
    return cells;
}

void ResultRows(bool bump, DbRecordSet &rs, int n, const GasList &gases, PreviewTable &t)
{
    const int perRecord = bump ? 6 : 4;
    const int most = bump ? 2 : 3;
    const QVector<int> gasRows = bump ? QVector<int>{1, 2, 3, 4, 5} : QVector<int>{1, 2, 5};
    t.Resize(n > most ? 14 : perRecord * n + 1, t.Cols());
    for (int i = 0; i < qMin(n, most) && !rs.Eof(); ++i, rs.MoveNext()) {
        for (int k = 0; k < gasRows.size(); ++k)
            t.SetRow(perRecord * i + 1 + k, 0, false, ResultCells(rs, gases, gasRows.at(k), bump));
    }
    if (n > most)
        t.SetRow(13, 0, false, {QStringLiteral("..."), QStringLiteral("Total"), QString::number(n), QStringLiteral("Datas")});
}

void Alignments(const DetailLayout &layout, PreviewTable &t)
{
    t.SetColAlignment(-1, PreviewTable::Left);
    if (layout.centredColumn >= 0)
        t.SetColAlignment(layout.centredColumn, PreviewTable::Centre);
    if (layout.rows != DetailLayout::Events)
        for (int c = 2; c < t.Cols(); ++c)
            t.SetColAlignment(c, PreviewTable::Centre);
    t.SetCellAlignment(0, 0, 0, t.Cols() - 1, PreviewTable::Centre);
    for (int r = 0; r < t.Rows(); ++r)
        t.SetMergeRow(r, false);
}

// The detail table of an event or history log filled into the preview's table. False, with the reason,
// when a query failed.
bool ShowDetailTable(Db &db, const LogKindRegistry::LogKind *kind, const DetailLayout &layout, const QString &id,
                     PreviewTable &t, QString *failure)
{
    const QStringList headings = Headings(*kind, layout);
    t.Resize(2, int(headings.size()));
    t.SetMergeCells(true);
    t.SetRow(0, 0, false, headings);

    qint64 relNo = 0;
    GasList gases;
    const auto seqNo = Numbers::parseInt32(id);
    DbRecordSet head;
    if (seqNo)
        head = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?"), {*seqNo});
    if (seqNo && !head.IsOpen()) {
        *failure = head.Error().isEmpty() ? db.LastError() : head.Error();
        return false;
    }
    if (head.IsOpen() && head.RecordCount() > 0) {
        head.MoveFirst();
        relNo = head.IntField(QStringLiteral("SeqNo"));
    }
    const StoredGasList stored(head);
    for (int g = 1; g <= 5; ++g) {
        gases.caption[size_t(g)] = modGasCommon::GasCaption(&stored, g - 1);
        gases.gas[size_t(g)] = TrendGas::Of(stored, g - 1);
    }

    // A table made elsewhere that this database does not have lists nothing.
    if (kind->tablesMadeElsewhere && !db.HasTable(QLatin1String(kind->detailTables[0]))) {
        Alignments(layout, t);
        return true;
    }
    DbRecordSet rs = OpenDetailRows(db, *kind, relNo);
    if (!rs.IsOpen()) {
        *failure = rs.Error().isEmpty() ? db.LastError() : rs.Error();
        return false;
    }
    const int n = rs.RecordCount();
    rs.MoveFirst();
    if (n > 0) {
        if (layout.rows != DetailLayout::Events)
            ResultRows(layout.rows == DetailLayout::BumpTests, rs, n, gases, t);
        else
            EventRows(*kind, layout.totalApart, rs, n, t);
    }
    Alignments(layout, t);
    return true;
}
} // namespace

void EventPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result)
{
    ShowDetailTable(db, &kind, {DetailLayout::Events}, id, result.table, &result.failure);
}

void GasEventPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result)
{
    ShowDetailTable(db, &kind, {DetailLayout::Events, true}, id, result.table, &result.failure);
}

// The full scale stands centred.
void SensorPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result)
{
    ShowDetailTable(db, &kind, {DetailLayout::Events, false, 3}, id, result.table, &result.failure);
}

void CalibrationPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result)
{
    ShowDetailTable(db, &kind, {DetailLayout::Calibrations}, id, result.table, &result.failure);
}

void BumpTestPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result)
{
    ShowDetailTable(db, &kind, {DetailLayout::BumpTests}, id, result.table, &result.failure);
}

} // namespace LogPreview
