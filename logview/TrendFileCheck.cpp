#include "logview/TrendFileCheck.h"

#include "core/Messages.h"
#include "core/modTrendFile.h"
#include "records/LogFields.h"
#include "records/LogNames.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TrendFileCheck
{
namespace
{
enum Message {
    Missing = 9600,
    Folder = 9601,
    Empty = 9602,
    Unreadable = 9603,
    Short = 9604,
    FolderIdRefused = 9570,
    NoDataFolder = 9571
};

qint64 StoredCount(const clsLogRecord &record)
{
    bool ok = false;
    const qint64 count = record.GasBaseInfo(BaseInfoField::Dcount).toLongLong(&ok);
    return ok ? qMax<qint64>(0, count) : 0;
}

Finding CannotRead(const QString &text)
{
    return {State::Unreadable, text};
}

// The trend file of a stored log against the samples it counts. A log with a name whose file cannot be
// named (a folder id not "mm/yy", written by another tool, or no data folder) is as unreadable as a
// missing file: its samples are not dropped without a word.
Finding CheckNamed(const clsLogRecord &record, const QString &path, qint64 samples)
{
    if (!path.isEmpty())
        return Check(path, samples);
    const QString names = record.GasBaseInfo(BaseInfoField::Names).toString();
    if (names.isEmpty() || samples <= 0)
        return {};
    const QString folderId = record.GasBaseInfo(BaseInfoField::FolderID).toString();
    if (!LogNames::ValidFolderId(folderId))
        return CannotRead(modMain::LoadMessage(FolderIdRefused, names, folderId));
    return CannotRead(modMain::LoadMessage(NoDataFolder, names));
}
} // namespace

Finding Check(const QString &path, qint64 expectedRecords)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        return CannotRead(modMain::LoadMessage(Folder, shown));
    if (!info.exists())
        return expectedRecords > 0 ? CannotRead(modMain::LoadMessage(Missing, shown)) : Finding{};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotRead(modMain::LoadMessage(Unreadable, shown, file.errorString()));
    if (file.size() == 0)
        return expectedRecords > 0 ? CannotRead(modMain::LoadMessage(Empty, shown)) : Finding{};
    // The reloads read whole records only.
    const qint64 held = file.size() / modTrendFile::RecordSize;
    if (held < expectedRecords)
        return {State::CutShort,
                modMain::LoadMessage(Short, shown, QString::number(held), QString::number(expectedRecords))};
    return {};
}

Finding Check(const clsInterval &record)
{
    return CheckNamed(record, record.TrendFilePath(), StoredCount(record) - record.EventCount());
}

Finding Check(const clsAlarm &record)
{
    return CheckNamed(record, record.TrendFilePath(), StoredCount(record));
}
} // namespace TrendFileCheck
