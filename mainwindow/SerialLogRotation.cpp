/*
 * Names the numbered serial log copies of a work folder and shifts them up one number. Every
 * function reaches the files only through SerialLogPath, where generation 0 is the plain name.
 */
#include "mainwindow/SerialLogRotation.h"

#include <QDir>
#include <QFile>

QString SerialLogPath(const QString &workFolder, int generation)
{
    const QString name =
        generation == 0 ? QStringLiteral("SerialLog.log") : QStringLiteral("SerialLog%1.log").arg(generation);
    return QDir(workFolder).filePath(name);
}

namespace
{
// Gives `from` the name `to`, replacing a file of that name. False when either step fails.
bool MoveOver(const QString &from, const QString &to)
{
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(from, to);
}
} // namespace

bool RotateSerialLogs(const QString &workFolder)
{
    // Counting down moves 8 to 9 before 7 takes the name of 8, so no file that is still to move
    // gets overwritten. Generation 9 is only ever a target.
    for (int n = 8; n >= 0; --n) {
        const QString from = SerialLogPath(workFolder, n);
        if (QFile::exists(from) && !MoveOver(from, SerialLogPath(workFolder, n + 1)))
            return false;
    }
    return true;
}

bool DeleteCurrentSerialLog(const QString &workFolder)
{
    const QString path = SerialLogPath(workFolder);
    return !QFile::exists(path) || QFile::remove(path);
}
