// The printed event reports: alarm, trouble and power events and the sensor change history of one
// instrument, read from the database by the request's SeqNo with the same rows, headings and cell
// texts as the Log Browse table and the export.
#include "core/Db.h"
#include "core/Globals.h"
#include "core/LogKindRegistry.h"
#include "core/Messages.h"
#include "logview/EventKinds.h"
#include "graph/PrintSurface.h"
#include "print/frmPrint.h"

#include <algorithm>
#include <array>

namespace
{
// Row numbers centred; dates, texts and event names at the left; the sensor's full scale centred.
constexpr std::array<int, 5> DataAlign = {1, 0, 0, 0, 1};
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
    const LogKindRegistry::LogKind *kind = LogKindRegistry::Find(m_dataType);
    if (!kind || kind->eventColumns.empty())
        return true;

    DbRecordSet head;
    DbRecordSet rows;
    QString failure;
    if (!ReadEventLog(*kind, m_seqNo, Globals::DatabasePath, head, rows, &failure))
        return Fail(modMain::LoadMessage(9427, failure));
    // A log deleted since it was shown prints nothing rather than a header without values.
    if (head.RecordCount() == 0)
        return Fail(modMain::LoadMessage(9422));
    head.MoveFirst();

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
    PrintRow(surface, {modMain::LoadMessage(5668), QString(), LogKindRegistry::StoredDateText(head, "Dates")});
    PrintRow(surface, {QString()});
    PrintRow(surface, {QString()});

    const int n = rows.RecordCount();
    if (n == 0)
        return true;

    const QStringList heading =
        QStringList{modMain::LoadMessage(5620), modMain::LoadMessage(5621)} + EventHeadings(*kind);
    const auto printHeading = [&] {
        m_columnAlign.fill(1);
        PrintRow(surface, heading);
        std::copy(DataAlign.begin(), DataAlign.end(), m_columnAlign.begin());
        PrintRule(surface);
    };
    printHeading();
    rows.MoveFirst();
    for (int i = 0; i < n; ++i, rows.MoveNext()) {
        PrintRow(surface, QStringList{QString::number(i + 1), LogKindRegistry::StoredDateText(rows, "Dates")} +
                              EventFields(*kind, rows));
        if (PageBreakDue(surface, i == n - 1)) {
            if (!BreakPage(surface))
                return false;
            printHeading();
        }
    }
    return true;
}
