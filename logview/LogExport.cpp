#include "logview/LogExport.h"

#include "logview/BrowseTexts.h"
#include "logview/ExportLines.h"
#include "logview/TrendGas.h"
#include "core/LogKindRegistry.h"
#include "core/modGasCommon.h"
#include "logview/EventKinds.h"
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"
#include "records/clsHistory.h"
#include "records/clsSnapShot.h"

namespace
{
using modGasCommon::NoReadingText;

using modMain::LoadMessage;

using BrowseTexts::YmdHms;

// A calibration or bump-test result. A negative reading is written as its value, as the screen shows
// it, rather than as "OVER".
QString ResultCell(const clsHistory &record, int gas, float value)
{
    if (gas > 1)
        return NoReadingText;
    const TrendGas s = TrendGas::Of(record, gas);
    const QString text = modGasCommon::FormatGasValue(value, s.places);
    const QString shown = value < 0 && BrowseTexts::ReadsAsNumber(text) && s.full != modGasCommon::NoValue
                              ? text
                              : modGasCommon::OverRangeText(text, s.full);
    if (!BrowseTexts::ReadsAsNumber(shown))
        return shown;
    return shown + modGasCommon::UnitSuffix(LogKindRegistry::LelRangeCode, s.ratio, value, s.full, QString(), s.unit);
}

QString JudgeCell(const clsHistory &record, int gas, int row)
{
    if (gas > 1)
        return NoReadingText;
    const float judge = record.Judge(qint16(gas), qint16(row));
    return judge == 2 ? QStringLiteral("PASS") : judge == 1 ? QStringLiteral("FAIL") : NoReadingText;
}

void IdentityLines(ExportLines &out, const QString &serial, const QString &station, const QString &user,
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
    return LogKindRegistry::StoredYmdText(row, column.toLatin1().constData());
}

} // namespace

namespace LogExport
{
QString HistoryText(const clsHistory &record, int kind, const QString &separator)
{
    const bool bump = kind == BumpTest;
    const QList<int> gasSlots = bump ? QList<int>{0, 1, 2, 3, 4} : QList<int>{0, 1, 4};
    ExportLines out(separator);
    out.Add({QLatin1String(LogKindRegistry::Find(kind)->exportTitle)});
    IdentityLines(out, record.GasBaseInfo(BaseInfoField::SerialNo).toString(),
                  record.GasBaseInfo(BaseInfoField::StationID).toString(),
                  record.GasBaseInfo(BaseInfoField::UserID).toString(), YmdHms(record.GasBaseInfo(BaseInfoField::Dates)));
    QStringList heading{LoadMessage(5620), LoadMessage(5621), QString()};
    for (int g : gasSlots)
        heading << modGasCommon::GasCaption(&record, g);
    out.Add(heading);

    const int dates = qBound(0, int(record.DataCount()), clsHistory::DateRows);
    for (int i = 0; i < dates; ++i) {
        QStringList first{QString::number(i + 1), record.Dates(qint16(i)).toYmdHms(),
                          LoadMessage(bump ? 5682 : 5633)};
        QStringList second{QString(), QString(), LoadMessage(bump ? 5681 : 5634)};
        QStringList judge{QString(), QString(), LoadMessage(5683)};
        for (int g : gasSlots) {
            first << ResultCell(record, g, g < 2 ? record.Before(qint16(g), qint16(i)) : 0);
            second << ResultCell(record, g, g < 2 ? record.After(qint16(g), qint16(i)) : 0);
            judge << JudgeCell(record, g, i);
        }
        out.Add(first);
        out.Add(second);
        if (bump)
            out.Add(judge);
    }
    return out.Text();
}

QString SnapShotText(const clsSnapShot &record, const QString &separator)
{
    ExportLines out(separator);
    out.Add({QLatin1String(LogKindRegistry::Find(SnapShotData)->exportTitle)});
    out.Add({LoadMessage(5604), LoadMessage(5605)});
    out.Add({LoadMessage(5606), record.GasBaseInfo(BaseInfoField::Names).toString()});
    const QString date = YmdHms(record.GasBaseInfo(BaseInfoField::Dates));
    out.Add({LoadMessage(5607), date});
    out.Add({LoadMessage(5608), record.GasBaseInfo(BaseInfoField::SerialNo).toString()});
    out.Add({LoadMessage(5609), record.GasBaseInfo(BaseInfoField::StationID).toString()});
    out.Add({LoadMessage(5610), record.GasBaseInfo(BaseInfoField::UserID).toString()});
    out.AddEmpty();
    out.Add({LoadMessage(5620), LoadMessage(5621),
             record.GasListInfo(0, GasInfoField::Name).toString().trimmed()});

    const float v = record.GasValue(0).toFloat();
    QString reading;
    if (v == modGasCommon::NoValue || v == modGasCommon::FEValue)
        reading = NoReadingText;
    else if (v == modGasCommon::NoDataValue)
        reading = QStringLiteral("*****");
    else
        reading = BrowseTexts::WithUnit(Numbers::generalNumber(v),
                                        record.GasListInfo(0, record.GasRange(0, 0).toInt() == 0 ? 23 : 25).toString());
    out.Add({QStringLiteral("1"), date, modMain::MapInstrumentGlyphs(reading)});
    const qint16 state = modGasCommon::AlarmBitsToCode(qint16(record.GasEvent(0, 0).toInt()));
    out.Add({QString(), QString(), modGasCommon::FormatGasValue(state, TrendGas::Of(record, 0).places)});
    return out.Text();
}

bool EventText(int kind, qint32 seqNo, const QString &databasePath, const QString &separator, QString *text,
               QString *failure)
{
    text->clear();
    const LogKindRegistry::LogKind *k = LogKindRegistry::Find(kind);
    if (!k || !LogKindRegistry::IsEventKind(kind))
        return true;
    DbRecordSet head;
    DbRecordSet rows;
    if (!ReadEventLog(*k, seqNo, databasePath, head, rows, failure))
        return false;
    ExportLines out(separator);
    out.Add({QLatin1String(k->exportTitle)});
    IdentityLines(out, head.TextField(QStringLiteral("SerialNo")), head.TextField(QStringLiteral("StationID")),
                  head.TextField(QStringLiteral("UserID")), DateField(head, QStringLiteral("Dates")));
    out.Add(QStringList{LoadMessage(5620), LoadMessage(5621)} + EventHeadings(*k));
    for (int n = 1; !rows.Eof(); rows.MoveNext(), ++n)
        out.Add(QStringList{QString::number(n), DateField(rows, QStringLiteral("Dates"))} + EventFields(*k, rows));
    *text = out.Text();
    return true;
}
} // namespace LogExport
