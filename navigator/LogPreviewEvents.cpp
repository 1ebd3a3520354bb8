// The preview of event and history logs: the newest rows of the log's detail table.
#include "navigator/LogPreview.h"

#include "core/Db.h"
#include "core/Numbers.h"
#include "core/GasCaption.h"
#include "core/modGasCommon.h"
#include "navigator/StoredLogRow.h"

#include <array>
#include <cmath>

namespace LogPreview
{
namespace
{
constexpr int PreviewMaxRows = 10;
constexpr int PreviewHeadRows = 8;
const QString Dashes = QStringLiteral("-----");

struct DetailKind {
    QChar letter;
    const char *table;
    QStringList headings;
};

const DetailKind *FindKind(QChar letter)
{
    static const std::array<DetailKind, 6> kinds = {{
        {u'V', "Alarm_Event", {"DateTime", "Gas", "Event"}},
        {u'W', "Trouble_Event", {"DateTime", "Gas/Body", "Event"}},
        {u'P', "Power_Event", {"DateTime", "Power"}},
        {u'Q', "SensorHistory", {"DateTime", "SensorNO", "Gas", "FullScale"}},
        {u'H', "cHistory", {"DateTime", "Gas", "Before", "After"}},
        {u'b', "Bump", {"DateTime", "Gas", "Test Result", "Concentration", "Judge"}},
    }};
    for (const DetailKind &k : kinds)
        if (k.letter == letter)
            return &k;
    return nullptr;
}

// Captions and decimal places of gases 1 to 5 of the log (index 0 unused).
struct GasList {
    std::array<QString, 6> caption;
    std::array<QString, 6> unit;
    std::array<qint16, 6> places{};
};

// The short name of a stored event code; a value no code has (infinity, 1e30) has no name.
QString EventName(float stored)
{
    const std::optional<qint32> code = Numbers::toInt32(std::trunc(stored));
    return code ? modGasCommon::EventCodeName(*code) : QString();
}

// One row of an event log.
QStringList EventCells(QChar letter, const StoredLogRow &row)
{
    const QString date = row.GeneralDate(QStringLiteral("Dates"));
    switch (letter.unicode()) {
    case u'P':
        return {date, row.IsNull(QStringLiteral("Power_Type"))
                          ? QString()
                          : (row.Value(QStringLiteral("Power_Type")) != 0 ? QStringLiteral("ON")
                                                                          : QStringLiteral("OFF"))};
    case u'Q':
        return {date, row.Text(QStringLiteral("SensorNo")), row.Text(QStringLiteral("GasName")),
                row.Text(QStringLiteral("FullScale"))};
    default:
        return {date, row.Text(QStringLiteral("GasName")),
                row.IsNull(QStringLiteral("Alarm_Type"))
                    ? QString()
                    : EventName(row.Value(QStringLiteral("Alarm_Type")))};
    }
}

void EventRows(QChar letter, DbRecordSet &rs, int n, PreviewTable &t)
{
    const bool summary = n > PreviewMaxRows;
    t.Resize(summary ? PreviewMaxRows + 1 : n + 1, t.Cols());
    const int shown = summary ? PreviewHeadRows : n;
    for (int i = 0; i < shown && !rs.Eof(); ++i, rs.MoveNext())
        t.SetRow(i + 1, 0, false, EventCells(letter, StoredLogRow(rs)));
    if (!summary)
        return;
    if (letter == u'V' || letter == u'W')
        t.SetRow(10, 0, false, {QStringLiteral("..."), QStringLiteral("Total"), QStringLiteral("%1 Datas").arg(n)});
    else
        t.SetRow(10, 0, false, {QStringLiteral("..."), QStringLiteral("Total %1 Datas").arg(n)});
}

// A calibration or bump-test value with its unit; the unit is left out at `noUnitBelow` and under it.
QString ResultValue(float value, const GasList &gases, int g, bool bump)
{
    const bool noUnit = bump ? value == modGasCommon::NoValue : value <= modGasCommon::NoValue;
    return modGasCommon::FormatGasValue(value, gases.places[g]) + u' ' + (noUnit ? QString() : gases.unit[g]);
}

QStringList ResultCells(const StoredLogRow &row, const GasList &gases, int g, bool bump)
{
    const QString date = row.GeneralDate(QStringLiteral("Dates"));
    if (gases.caption[g] == QLatin1String(modGasCommon::BlankGasCaption))
        return {date, gases.caption[g], Dashes, Dashes};
    const float before = row.GasValue(g, "Before");
    QStringList cells{date, gases.caption[g], ResultValue(before, gases, g, bump),
                      ResultValue(row.GasValue(g, "After"), gases, g, bump)};
    if (bump) {
        const qint64 judge = Numbers::toInt64(std::trunc(row.GasValue(g, "Judge"))).value_or(0);
        cells << (before == modGasCommon::NoValue ? Dashes
                  : judge == 2                    ? QStringLiteral("PASS")
                  : judge == 1                    ? QStringLiteral("FAIL")
                                                  : Dashes);
    }
    return cells;
}

void ResultRows(bool bump, DbRecordSet &rs, int n, const GasList &gases, PreviewTable &t)
{
    const int perRecord = bump ? 6 : 4;
    const int most = bump ? 2 : 3;
    const QVector<int> gasRows = bump ? QVector<int>{1, 2, 3, 4, 5} : QVector<int>{1, 2, 5};
    t.Resize(n > most ? 14 : perRecord * n + 1, t.Cols());
    for (int i = 0; i < qMin(n, most) && !rs.Eof(); ++i, rs.MoveNext()) {
        const StoredLogRow row(rs);
        for (int k = 0; k < gasRows.size(); ++k)
            t.SetRow(perRecord * i + 1 + k, 0, false, ResultCells(row, gases, gasRows.at(k), bump));
    }
    if (n > most)
        t.SetRow(13, 0, false, {QStringLiteral("..."), QStringLiteral("Total"), QString::number(n), QStringLiteral("Datas")});
}

void Alignments(QChar letter, PreviewTable &t)
{
    t.SetColAlignment(-1, PreviewTable::Left);
    if (letter == u'Q')
        t.SetColAlignment(3, PreviewTable::Centre);
    if (letter == u'H' || letter == u'b')
        for (int c = 2; c < t.Cols(); ++c)
            t.SetColAlignment(c, PreviewTable::Centre);
    t.SetCellAlignment(0, 0, 0, t.Cols() - 1, PreviewTable::Centre);
    for (int r = 0; r < t.Rows(); ++r)
        t.SetMergeRow(r, false);
}

} // namespace

bool ShowDetailTable(Db &db, QChar letter, const QString &id, PreviewTable &t, QString *failure)
{
    const DetailKind *kind = FindKind(letter);
    if (!kind)
        return true;
    t.Resize(2, kind->headings.size());
    t.SetMergeCells(true);
    t.SetRow(0, 0, false, kind->headings);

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
        const StoredLogRow row(head);
        for (int g = 1; g <= 5; ++g) {
            gases.caption[g] = row.GasCaption(g);
            gases.unit[g] = row.GasUnit(g);
            gases.places[g] = row.GasPoint(g);
        }
    }

    // A table the database does not have (SensorHistory) lists nothing.
    const QString table = QLatin1String(kind->table);
    if (table == QLatin1String("SensorHistory") && !db.HasTable(table)) {
        Alignments(letter, t);
        return true;
    }
    DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates DESC, SeqNo").arg(table), {relNo});
    if (!rs.IsOpen()) {
        *failure = rs.Error().isEmpty() ? db.LastError() : rs.Error();
        return false;
    }
    const int n = rs.RecordCount();
    rs.MoveFirst();
    if (n > 0) {
        if (letter == u'H' || letter == u'b')
            ResultRows(letter == u'b', rs, n, gases, t);
        else
            EventRows(letter, rs, n, t);
    }
    Alignments(letter, t);
    return true;
}

} // namespace LogPreview
