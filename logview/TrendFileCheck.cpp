#include "logview/TrendFileCheck.h"

#include "core/Messages.h"
#include "records/LogFields.h"
#include "records/TrendFiles.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TrendFileCheck
{
namespace
{
enum Message { Missing = 9600, Folder = 9601, Empty = 9602, Unreadable = 9603, Short = 9604 };

qint64 StoredCount(const clsLogRecord &record)
{
    bool ok = false;
    const qint64 count = record.GasBaseInfo(BaseInfoField::Dcount).toLongLong(&ok);
    return ok ? qMax<qint64>(0, count) : 0;
}
} // namespace

QString Problem(const QString &path, qint64 expectedRecords)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        return modMain::LoadMessage(Folder, shown);
    if (!info.exists())
        return expectedRecords > 0 ? modMain::LoadMessage(Missing, shown) : QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return modMain::LoadMessage(Unreadable, shown, file.errorString());
    if (file.size() == 0)
        return expectedRecords > 0 ? modMain::LoadMessage(Empty, shown) : QString();
    const qint64 held = TrendFiles::RecordCount(path);
    if (held < expectedRecords)
        return modMain::LoadMessage(Short, shown, QString::number(held), QString::number(expectedRecords));
    return QString();
}

QString Problem(const clsInterval &record)
{
    const QString path = record.TrendFilePath();
    const qint64 samples = StoredCount(record) - record.EventCount();
    return path.isEmpty() ? QString() : Problem(path, samples);
}

QString Problem(const clsAlarm &record)
{
    const QString path = record.TrendFilePath();
    return path.isEmpty() ? QString() : Problem(path, StoredCount(record));
}
} // namespace TrendFileCheck
