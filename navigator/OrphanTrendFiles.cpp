/*
 * Deletes trend data files under the data folder that no Log_Head row names. NamedFiles turns
 * every row's FolderID and Names into a path through StoredTrendFile::Path. TrendFilesOnDisk lists
 * the .Dat files in two-digit year and month folders. Sweep removes each listed file that is not
 * in the named set. The rows are read first, and any read failure stops the sweep before a single
 * file is touched.
 */
#include "navigator/OrphanTrendFiles.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "navigator/StoredTrendFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace OrphanTrendFiles
{
namespace
{
// The files every stored log names, whatever its kind; nothing when a row could not be read.
std::optional<QSet<QString>> NamedFiles(Db &db, QString *error)
{
    DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select FolderID, Names From Log_Head"));
    if (!rows.IsOpen()) {
        if (error)
            *error = rows.Error();
        return std::nullopt;
    }
    QSet<QString> named;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        if (const auto path = StoredTrendFile::Path(rows.TextField(QStringLiteral("FolderID")),
                                                    rows.TextField(QStringLiteral("Names"))))
            named.insert(*path);
    // An error while stepping through the rows means the set may be incomplete. Sweeping against
    // it could delete a named file, so the set is dropped.
    if (!rows.Error().isEmpty()) {
        if (error)
            *error = rows.Error();
        return std::nullopt;
    }
    return named;
}

// Data/yy/mm/*.Dat, as the program writes them.
QStringList TrendFilesOnDisk(const QString &dataFolder)
{
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{2}$"));
    QStringList files;
    const QDir data(dataFolder);
    for (const QString &year : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!twoDigits.match(year).hasMatch())
            continue;
        const QDir yearDir(data.filePath(year));
        for (const QString &month : yearDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (!twoDigits.match(month).hasMatch())
                continue;
            const QDir monthDir(yearDir.filePath(month));
            // The exact-case endsWith test keeps a file such as "upper.DAT" out even where the
            // name filter would let it through.
            for (const QString &name : monthDir.entryList({QStringLiteral("*.Dat")}, QDir::Files | QDir::NoSymLinks))
                if (name.endsWith(QLatin1String(".Dat")))
                    files << QDir::cleanPath(monthDir.filePath(name));
        }
    }
    return files;
}
} // namespace

QStringList Sweep(Db &db, QString *error)
{
    QStringList left;
    const QString dataFolder = Globals::DataFolder;
    // With no data folder set there is nothing to sweep, and no error is reported.
    if (dataFolder.isEmpty())
        return left;
    const auto named = NamedFiles(db, error);
    if (!named)
        return left;
    for (const QString &file : TrendFilesOnDisk(dataFolder))
        if (!named->contains(file) && !QFile::remove(file))
            left << file;
    return left;
}
} // namespace OrphanTrendFiles
