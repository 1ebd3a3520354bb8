/*
 * Creates a file whole and keeps it open so bytes can later be written over it at given offsets,
 * then syncs and closes it. The first failure's reason is kept in m_reason; once it is set, every
 * later write is refused and Close reports false.
 */
#include "core/InPlaceFile.h"

#include "core/FileSave.h"
#include "core/FileSystemCalls.h"

#include <cerrno>
#include <unistd.h>

namespace FileSave
{
InPlaceFile::~InPlaceFile()
{
    if (m_fd >= 0)
        FileSystemCalls::Current().close(m_fd);
}

bool InPlaceFile::Create(const QString &path, const QByteArray &content)
{
    if (m_fd >= 0)
        FileSystemCalls::Current().close(m_fd);
    m_fd = -1;
    m_path = path;
    m_reason.clear();
    if (path.isEmpty())
        return Fail(ENOENT);
    WholeFile file(path);
    if (file.Open() && file.Write(content))
        m_fd = file.CommitKeepingOpen();
    // Falls back to SystemReason(0) when WholeFile gave no reason, so a failed Create still leaves
    // one.
    if (m_fd < 0)
        m_reason = file.Reason().isEmpty() ? SystemReason(0) : file.Reason();
    return m_fd >= 0;
}

bool InPlaceFile::WriteAt(qint64 offset, const QByteArray &bytes)
{
    if (!m_reason.isEmpty())
        return false;
    if (m_fd < 0)
        return Fail(EBADF);
    errno = 0;
    // A seek that lands elsewhere without setting errno counts as EIO.
    if (FileSystemCalls::Current().lseek(m_fd, off_t(offset), SEEK_SET) != off_t(offset))
        return Fail(errno != 0 ? errno : EIO);
    int error = 0;
    return FileSystemCalls::WriteAll(m_fd, bytes.constData(), size_t(bytes.size()), &error) || Fail(error);
}

bool InPlaceFile::Close()
{
    if (m_fd < 0)
        return m_reason.isEmpty();
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    errno = 0;
    // A failed sync is recorded, but the close still runs.
    if (calls.fdatasync(m_fd) != 0)
        Fail(errno);
    errno = 0;
    const int closed = calls.close(m_fd);
    m_fd = -1; // gone either way: a failed close is not tried again
    if (closed != 0)
        Fail(errno);
    return m_reason.isEmpty();
}

bool InPlaceFile::Fail(int error)
{
    // Only the first reason is kept.
    if (m_reason.isEmpty())
        m_reason = SystemReason(error);
    return false;
}
} // namespace FileSave
