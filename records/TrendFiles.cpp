/*
 * Helpers for the files that sit beside a trend's database rows. RecordCount and
 * CompleteLastRecord measure the trend data file in RecordSize units, and OpenForReading tells a
 * missing file apart from an unreadable one. RawCsvPath, WriteRawCsv and ValueText build the
 * raw-data CSV in the work folder.
 */
#include "records/TrendFiles.h"

#include "core/FileSave.h"
#include "core/Globals.h"
#include "core/modTrendFile.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace TrendFiles
{

qint64 RecordCount(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    if (!info.isFile())
        return 0;
    // With 28-byte records, 70 bytes is 2.5 records and gives 2, while 98 bytes is 3.5 and gives
    // 4.
    return static_cast<qint64>(std::nearbyint(double(info.size()) / modTrendFile::RecordSize));
}

bool CompleteLastRecord(QFileDevice &file)
{
    // A 62-byte file has a partial of 6, so it is resized by 22 bytes to 84, which is three whole
    // records.
    const qint64 partial = file.size() % modTrendFile::RecordSize;
    return partial == 0 || file.resize(file.size() + modTrendFile::RecordSize - partial);
}

Opened OpenForReading(QFile &file)
{
    if (!file.exists())
        return Opened::Missing;
    return file.open(QIODevice::ReadOnly) ? Opened::Open : Opened::Failed;
}

QString RawCsvPath(const QString &names)
{
    // When no work folder is set, the process's current directory is used.
    const QString folder = Globals::WorkFolder.isEmpty() ? QDir::currentPath() : Globals::WorkFolder;
    // Joined by hand: QDir::filePath takes a name beginning with ':' for a built-in resource's path.
    return QDir(folder).path() + u'/' + modTrendFile::SafeName(names) + QStringLiteral(".csv");
}

bool WriteRawCsv(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    return FileSave::Save(path, bytes, nullptr);
}

QString ValueText(float value)
{
    return QString::number(static_cast<double>(value), 'g', 7);
}

} // namespace TrendFiles
