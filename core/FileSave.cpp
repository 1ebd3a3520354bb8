#include "core/FileSave.h"

#include "core/Messages.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace FileSave
{
namespace
{
// Qt says only "Unknown error" when a write was cut short part of the way (a disk that filled up in
// the middle of a block): the system's own reason is then taken from errno, read right after the
// failed call.
QString ReasonOf(const QFileDevice &file, int savedErrno)
{
    const QString qt = file.errorString();
    if (!qt.isEmpty() && qt != QLatin1String("Unknown error"))
        return qt;
    if (savedErrno != 0)
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    return modMain::LoadMessage(9701);
}
} // namespace

WholeFile::WholeFile(const QString &path) : m_path(path), m_file(path) {}

WholeFile::~WholeFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool WholeFile::Fail(const QString &reason)
{
    if (m_reason.isEmpty())
        m_reason = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    return false;
}

bool WholeFile::Open()
{
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        return Fail(ReasonOf(m_file, errno));
    return true;
}

bool WholeFile::Write(const QByteArray &bytes)
{
    if (!m_reason.isEmpty())
        return false;
    errno = 0;
    if (m_file.write(bytes) != bytes.size())
        return Fail(ReasonOf(m_file, errno));
    return true;
}

bool WholeFile::Commit(int errnoOfWrites)
{
    if (!m_file.isOpen())
        return Fail(m_reason);
    // QSaveFile renames even when the last buffered bytes could not be written at close, so the
    // buffer is flushed here and every write error the device saw is checked before the rename.
    errno = 0;
    if (m_reason.isEmpty() && !m_file.flush())
        Fail(ReasonOf(m_file, errno));
    if (m_reason.isEmpty() && m_file.error() != QFileDevice::NoError)
        Fail(ReasonOf(m_file, errnoOfWrites));
    if (!m_reason.isEmpty()) {
        m_file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!m_file.commit())
        return Fail(ReasonOf(m_file, errno));
    return true;
}

void WholeFile::Cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool Save(const QString &path, const Writer &write, QString *why)
{
    WholeFile file(path);
    QString failure;
    if (!file.Open()) {
        failure = file.Reason();
    } else {
        errno = 0;
        const bool wrote = write(file.Device(), &failure);
        const int errnoOfWrites = errno;
        if (!wrote) {
            if (failure.isEmpty())
                failure = ReasonOf(static_cast<QFileDevice &>(file.Device()), errnoOfWrites);
            file.Cancel();
        } else if (!file.Commit(errnoOfWrites)) {
            failure = file.Reason();
        } else {
            return true;
        }
    }
    if (why)
        *why = failure;
    return false;
}

bool Save(const QString &path, const QByteArray &bytes, QString *why)
{
    return Save(path, [&](QIODevice &device, QString *) { return device.write(bytes) == bytes.size(); }, why);
}

QString FailureText(const QString &path, const QString &why)
{
    return modMain::LoadMessage(9700, QDir::toNativeSeparators(path), why);
}

QString ProposedPath(const QString &lastPath, const QString &workFolder, const QString &defaultName)
{
    if (lastPath.isEmpty())
        return QDir(workFolder).filePath(defaultName);
    const QString ext = QFileInfo(defaultName).suffix();
    if (lastPath.right(ext.size()).compare(ext, Qt::CaseInsensitive) == 0)
        return lastPath;
    return lastPath.left(lastPath.size() - ext.size()) + ext;
}

} // namespace FileSave
