/*
 * Builds the whole export text of the history, snap-shot and event logs with ExportLines. Each
 * text has a title line, identity lines and a blank line, then a heading and one line per data
 * row. History and event exports share the identity block. History lines follow the same
 * HistoryCells rules as the browse table; event lines come from the database rows.
 */
#include "logview/LogExport.h"

#include "logview/BrowseTexts.h"
#include "logview/ExportLines.h"
#include "logview/EventKinds.h"
#include "logview/HistoryCells.h"
#include "logview/HistoryTables.h"
#include "core/LogKindRegistry.h"
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/modGasCommon.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"
#include "records/clsHistory.h"
#include "records/clsSnapShot.h"

namespace
{
using modMain::LoadMessage;

using BrowseTexts::YmdHms;

void AppendIdentityLines(ExportLines &out, const QString &serial, const QString &station, const QString &user,
                         const QString &lastDownload)
{
    out.Add({LoadMessage(5608), serial});
    out.Add({LoadMessage(5609), station});
    out.Add({LoadMessage(5610), user});
    out.Add({LoadMessage(5668), lastDownload});
    out.AddEmpty();
}

QString DateField(const DbRecordSet &row, const QString &column)
{
    // The column name is converted to Latin-1 because the registry takes a C string.
    return LogKindRegistry::StoredYmdText(row, column.toLatin1().constData());
}

} // namespace

namespace LogExport
{
QString HistoryText(const clsHistory &record, int kind, const QString &separator)
{
    // Calibration exports only slots 0, 1 and 4, the gas columns its browse table leaves visible.
    const QList<int> gasSlots = kind == BumpTest ? QList<int>{0, 1, 2, 3, 4} : QList<int>{0, 1, 4};
    ExportLines out(separator);
    out.Add({QLatin1String(LogKindRegistry::Find(kind)->exportTitle)});
    AppendIdentityLines(out, record.GasBaseInfo(BaseInfoField::SerialNo).toString(),
                        record.GasBaseInfo(BaseInfoField::StationID).toString(),
                        record.GasBaseInfo(BaseInfoField::UserID).toString(),
                        YmdHms(record.GasBaseInfo(BaseInfoField::Dates)));
    QStringList heading{LoadMessage(5620), LoadMessage(5621), QString()};
    for (int g : gasSlots)
        heading << modGasCommon::GasCaption(&record, g);
    out.Add(heading);

    const int dates = qBound(0, int(record.DataCount()), clsHistory::DateRows);
    const int lines = int(HistoryCells::LinesOf(kind).size());
    // Dates here are written as year-month-day text, whereas the browse table shows the general
    // date.
    for (int i = 0; i < dates; ++i)
        for (int n = 0; n < lines; ++n)
            out.Add(HistoryCells::TableLine(record, kind, n, i, record.Dates(qint16(i)).toYmdHms(), gasSlots));
    return out.Text();
}

QString SnapShotText(const clsSnapShot &record, const QString &separator)
{
    ExportLines out(separator);
    out.Add({QLatin1String(LogKindRegistry::Find(SnapShotData)->exportTitle)});
    out.Add({LoadMessage(5604), LoadMessage(5605)});
    out.Add({LoadMessage(5606), record.GasBaseInfo(BaseInfoField::Names).toString()});
    // The same date serves as the sampling-date line and as the date of the single data row.
    const QString date = YmdHms(record.GasBaseInfo(BaseInfoField::Dates));
    out.Add({LoadMessage(5607), date});
    out.Add({LoadMessage(5608), record.GasBaseInfo(BaseInfoField::SerialNo).toString()});
    out.Add({LoadMessage(5609), record.GasBaseInfo(BaseInfoField::StationID).toString()});
    out.Add({LoadMessage(5610), record.GasBaseInfo(BaseInfoField::UserID).toString()});
    out.AddEmpty();
    out.Add({LoadMessage(5620), LoadMessage(5621),
             record.GasListInfo(0, GasInfoField::Name).toString().trimmed()});

    out.Add({QStringLiteral("1"), date, HistoryTables::SnapShotReading(record)});
    out.Add({QString(), QString(), HistoryTables::SnapShotState(record)});
    return out.Text();
}

bool EventText(int kind, qint32 seqNo, const QString &databasePath, const QString &separator, QString *text,
               QString *failure)
{
    // Cleared first, so a failed read leaves an empty text; unlike the browse table, nothing is
    // built before the read succeeds.
    text->clear();
    const LogKindRegistry::LogKind *k = LogKindRegistry::Find(kind);
    // A kind that is not an event kind gives an empty text and success.
    if (!k || !LogKindRegistry::IsEventKind(kind))
        return true;
    DbRecordSet head;
    DbRecordSet rows;
    if (!ReadEventLog(*k, seqNo, databasePath, head, rows, failure))
        return false;
    ExportLines out(separator);
    out.Add({QLatin1String(k->exportTitle)});
    AppendIdentityLines(out, head.TextField(QStringLiteral("SerialNo")),
                        head.TextField(QStringLiteral("StationID")), head.TextField(QStringLiteral("UserID")),
                        DateField(head, QStringLiteral("Dates")));
    out.Add(QStringList{LoadMessage(5620), LoadMessage(5621)} + EventHeadings(*k));
    // Rows are numbered from 1 in the order the read returns them.
    for (int n = 1; !rows.Eof(); rows.MoveNext(), ++n)
        out.Add(QStringList{QString::number(n), DateField(rows, QStringLiteral("Dates"))} + EventFields(*k, rows));
    *text = out.Text();
    return true;
}
} // namespace LogExport
