#include "app/RunningCopy.h"

#include "core/DatabaseLock.h"

#include <QDir>

QString RunningCopy::DefaultMarkPath()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("VQ3500-%1.run").arg(DatabaseLock::UserName()));
}

bool RunningCopy::TakeMark(const QString &markPath)
{
    auto mark = std::make_unique<QLockFile>(markPath);
    mark->setStaleLockTime(0); // only a dead holder makes the mark stale, never its age
    if (!mark->tryLock(0))
        return false;
    m_mark = std::move(mark);
    return true;
}
