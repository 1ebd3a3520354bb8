// The printed event reports: alarm, trouble and power events and the sensor change history of one
// instrument, read from the database by the request's SeqNo.
#include "core/Db.h"
#include "core/Messages.h"
#include "core/modGasCommon.h"
#include "graph/PrintSurface.h"
#include "print/frmPrint.h"

namespace
{
struct EventKind {
    qint32 dataType;
    const char *table;
    QStringList heading; // after "No" and "Date/Time"
    std::array<int, 5> dataAlign;
};

const EventKind *FindKind(qint32 dataType)
{
    static const EventKind kinds[] = {
        {5, "Alarm_Event", {QStringLiteral("Gas"), QStringLiteral("Event")}, {1, 0, 0, 0, 1}},
        {6, "Trouble_Event", {QStringLiteral("Gas/Body"), QStringLiteral("Event")}, {1, 0, 0, 0, 1}},
        {7, "Power_Event", {QStringLiteral("Power")}, {1, 0, 0, 1, 1}},
        {8, "SensorHistory", {QStringLiteral("SensorNO"), QStringLiteral("Gas"), QStringLiteral("FullScale")},
         {1, 0, 0, 0, 1}},
    };
    for (const EventKind &kind : kinds)
        if (kind.dataType == dataType)
            return &kind;
    return nullptr;
}

QString DateText(const DbRecordSet &rows, const QString &column)
{
    return rows.IsNull(column) ? QString() : rows.DateField(column).toGeneralDate();
}

// The cells after the row number and the date; a NULL column prints an empty cell.
QStringList EventCells(qint32 dataType, const DbRecordSet &rows)
{
    switch (dataType) {
    case 5:
    case 6:
        return {rows.TextField(QStringLiteral("GasName")),
                rows.IsNull(QStringLiteral("Alarm_Type"))
                    ? QString()
                    : modGasCommon::EventCodeName(static_cast<qint32>(rows.IntField(QStringLiteral("Alarm_Type"))))};
    case 7:
        if (rows.IsNull(QStringLiteral("Power_Type")))
            return {QString()};
        return {rows.YesNoField(QStringLiteral("Power_Type")) ? QStringLiteral("ON") : QStringLiteral("OFF")};
    default:
        return {rows.TextField(QStringLiteral("SensorNo")), rows.TextField(QStringLiteral("GasName")),
                rows.TextField(QStringLiteral("FullScale"))};
    }
}

} // namespace

bool frmPrint::PrintEventReport(PrintSurface &surface)
{
    const double w = surface.ScaleWidth();
    const double edges[] = {0.02, 0.1, 0.4, 0.55, 0.7, 0.85};
    for (size_t i = 0; i < std::size(edges); ++i)
        m_columnEdges[i] = edges[i] * w;
    m_columnAlign.fill(3);
    surface.setForeColor(Qt::black);
    PrintRow(surface, {QString()});
    PrintRow(surface, {QString()});
    const EventKind *kind = FindKind(m_dataType);
    if (!kind)
        return true;

    Db db;
    if (!db.Open())
        return Fail(modMain::LoadMessage(9427, db.LastError()));
    DbRecordSet head = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?;"), {m_seqNo});
    if (!head.IsOpen())
        return Fail(modMain::LoadMessage(9427, db.LastError()));
    // A log deleted since it was shown prints nothing rather than a header without values.
    if (head.RecordCount() == 0)
        return Fail(modMain::LoadMessage(9422));
    head.MoveFirst();
    const qint64 relNo = head.IntField(QStringLiteral("SeqNo"));

    for (int c = 0; c < 3; ++c)
        m_columnAlign[static_cast<size_t>(c)] = 1;
    PrintRow(surface, {modMain::LoadMessage(5604), QString(), modMain::LoadMessage(5605)});
    for (int c = 0; c < 3; ++c)
        m_columnAlign[static_cast<size_t>(c)] = 0;
    PrintRule(surface);
    PrintRow(surface, {QString()});
    PrintRow(surface, {modMain::LoadMessage(5608), QString(), head.TextField(QStringLiteral("SerialNo"))});
    PrintRow(surface, {modMain::LoadMessage(5609), QString(), head.TextField(QStringLiteral("StationID"))});
    PrintRow(surface, {modMain::LoadMessage(5610), QString(), head.TextField(QStringLiteral("UserID"))});
    PrintRow(surface, {modMain::LoadMessage(5668), QString(), DateText(head, QStringLiteral("Dates"))});
    PrintRow(surface, {QString()});
    PrintRow(surface, {QString()});

    const QString table = QString::fromLatin1(kind->table);
    if (!db.HasTable(table))
        return true;
    DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates DESC;").arg(table), {relNo});
    if (!rows.IsOpen())
        return Fail(modMain::LoadMessage(9427, db.LastError()));
    db.Close();
    const int n = rows.RecordCount();
    if (n == 0)
        return true;

    const QStringList heading =
        QStringList{modMain::LoadMessage(5620), modMain::LoadMessage(5621)} + kind->heading;
    const auto printHeading = [&] {
        m_columnAlign.fill(1);
        PrintRow(surface, heading);
        for (size_t c = 0; c < kind->dataAlign.size(); ++c)
            m_columnAlign[c] = kind->dataAlign[c];
        PrintRule(surface);
    };
    printHeading();
    rows.MoveFirst();
    for (int i = 0; i < n; ++i, rows.MoveNext()) {
        PrintRow(surface, QStringList{QString::number(i + 1), DateText(rows, QStringLiteral("Dates"))} +
                              EventCells(m_dataType, rows));
        if (PageBreakDue(surface, i == n - 1)) {
            if (!BreakPage(surface))
                return false;
            printHeading();
        }
    }
    return true;
}
