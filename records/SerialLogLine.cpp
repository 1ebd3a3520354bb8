/*
 * Appends one UTF-8 line ending in CR LF to SerialLog.log in the work folder, or the current
 * directory when none is set.
 */
#include "records/SerialLogLine.h"

#include "core/Globals.h"

#include <QDir>
#include <QFile>

bool SetSerialLog(const QString &text)
{
    const QString folder = Globals::WorkFolder.isEmpty() ? QDir::currentPath() : Globals::WorkFolder;
    QFile file(QDir(folder).filePath(QStringLiteral("SerialLog.log")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = (text + QStringLiteral("\r\n")).toUtf8();
    return file.write(line) == line.size();
}
