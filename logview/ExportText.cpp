#include "logview/ExportText.h"

#include "logview/LogExport.h"
#include "core/FileSave.h"
#include "core/LogKindRegistry.h"
#include "core/Messages.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <QIODevice>

namespace ExportText
{
namespace
{
bool Write(QIODevice &file, const QString &text, QString *failure)
{
    const QByteArray bytes = text.toLocal8Bit();
    if (file.write(bytes) == bytes.size())
        return true;
    *failure = file.errorString();
    return false;
}

bool MissingRecord(QString *failure)
{
    *failure = modMain::LoadMessage(9476);
    return false;
}
} // namespace

TrendExport::Options OptionsOf(int filterIndex)
{
    TrendExport::Options options;
    options.separator = filterIndex == 2 ? QStringLiteral("\t") : QStringLiteral(",");
    options.unitColumn = filterIndex > 3;
    return options;
}

QString ProposedPath(const QString &lastPath, const QString &workFolder, const QString &ext)
{
    return FileSave::ProposedPath(lastPath, workFolder, QStringLiteral("Sample.") + ext);
}

bool MakeExportText(const LogSources &sources, const TrendExport::Options &options, QIODevice *file,
                    QString *text, QString *failure)
{
    QString ignored;
    if (!failure)
        failure = &ignored;
    if (text)
        text->clear();
    QString whole;
    switch (sources.kind) {
    case IntervalTrend:
    case BarHole: {
        if (!sources.interval)
            return MissingRecord(failure);
        return TrendExport::IntervalText(*sources.interval, sources.kind, options, [&](const QString &group) {
            if (file)
                return Write(*file, group, failure);
            if (text)
                *text += group;
            return true;
        });
    }
    case AlarmTrend:
        if (!sources.alarm)
            return MissingRecord(failure);
        whole = TrendExport::AlarmText(*sources.alarm, options);
        break;
    case CalibrationHistory:
    case BumpTest:
        if (!sources.history)
            return MissingRecord(failure);
        whole = LogExport::HistoryText(*sources.history, sources.kind, options.separator);
        break;
    case AlarmEvents:
    case TroubleEvents:
    case PowerEvents:
    case SensorChangeHistory:
        if (!LogExport::EventText(sources.kind, sources.seqNo, sources.databasePath, options.separator, &whole, failure))
            return false;
        break;
    case SnapShotData:
        if (!sources.snapShot)
            return MissingRecord(failure);
        whole = LogExport::SnapShotText(*sources.snapShot, options.separator);
        break;
    default:
        break;
    }
    if (file)
        return Write(*file, whole + QStringLiteral("\r\n"), failure);
    if (text)
        *text = whole;
    return true;
}
} // namespace ExportText
