#include "core/FileSave.h"

#include "core/FileSystemCalls.h"
#include "core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>

namespace FileSave
{
namespace
{
// Written to the system in blocks of this size at least (a PDF writer hands over many small pieces).
constexpr qint64 BufferLimit = 64 * 1024;

// The system's text for the error; a write that took nothing without an error is a cut-short write.
QString SystemReason(int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : modMain::LoadMessage(9701);
}

QByteArray NativePath(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath());
}
} // namespace

// The temporary file beside the target, written through FileSystemCalls. Writes are gathered into a
// buffer and handed to the system in large blocks; the first failure sticks.
class TempFileDevice : public QIODevice
{
  public:
    explicit TempFileDevice(const QString &target) : m_target(target) {}
    ~TempFileDevice() override { Cancel(); }

    bool Create()
    {
        const QByteArray base = NativePath(m_target);
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray temp =
                base + '.' + QByteArray::number(QRandomGenerator::global()->bounded(0x1000000), 36) + ".tmp";
            errno = 0;
            const int fd = calls.open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_fd = fd;
                m_temp = temp;
                return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            }
            if (errno != EEXIST)
                return Fail(errno);
        }
        return Fail(EEXIST);
    }

    bool Commit()
    {
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        if (!Flush())
            return false;
        errno = 0;
        if (calls.fdatasync(m_fd) != 0)
            return Fail(errno);
        errno = 0;
        const int closed = calls.close(m_fd);
        m_fd = -1; // gone either way: a failed close is not tried again
        if (closed != 0)
            return Fail(errno);
        errno = 0;
        if (calls.rename(m_temp.constData(), NativePath(m_target).constData()) != 0)
            return Fail(errno);
        m_temp.clear();
        QIODevice::close();
        // The new file is whole on the disk; should its new name not survive a power cut, the old
        // file is there whole instead, so a failure here does not make the save a failed one.
        SyncFolder(QFileInfo(m_target).absolutePath(), nullptr);
        return true;
    }

    // Drops the temporary file; the target stays as it was.
    void Cancel()
    {
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        if (m_fd >= 0)
            calls.close(m_fd);
        m_fd = -1;
        if (!m_temp.isEmpty())
            calls.unlink(m_temp.constData());
        m_temp.clear();
        if (isOpen())
            QIODevice::close();
    }

    bool Fail(int error) { return FailWith(SystemReason(error)); }
    bool FailWith(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
        return false;
    }
    QString Reason() const { return m_reason; }
    bool Failed() const { return !m_reason.isEmpty(); }
    bool isSequential() const override { return true; }
    void close() override { Cancel(); }

  protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (Failed() || m_fd < 0)
            return -1;
        m_buffer.append(data, size);
        if (m_buffer.size() >= BufferLimit && !Flush())
            return -1;
        return size;
    }

  public:
    // Hands the buffer to the system, the rest again whenever it takes less than asked.
    bool Flush()
    {
        if (m_fd < 0)
            return FailWith(modMain::LoadMessage(9701));
        if (Failed())
            return false;
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        qint64 done = 0;
        while (done < m_buffer.size()) {
            errno = 0;
            const ssize_t n = calls.write(m_fd, m_buffer.constData() + done, size_t(m_buffer.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Fail(n < 0 ? errno : 0);
            done += n;
        }
        m_buffer.clear();
        return true;
    }

  private:
    QString m_target;
    QByteArray m_temp;
    int m_fd = -1;
    QByteArray m_buffer;
    QString m_reason;
};

WholeFile::WholeFile(const QString &path) : m_path(path), m_file(std::make_unique<TempFileDevice>(path)) {}

WholeFile::~WholeFile() = default;

bool WholeFile::Open()
{
    return m_file->Create();
}

QIODevice &WholeFile::Device()
{
    return *m_file;
}

bool WholeFile::Write(const QByteArray &bytes)
{
    // Handed to the system at once, so the answer says whether the bytes got there.
    return !m_file->Failed() && m_file->write(bytes) == bytes.size() && m_file->Flush();
}

bool WholeFile::Commit()
{
    if (m_file->Failed() || !m_file->Commit()) {
        m_file->Cancel();
        return false;
    }
    return true;
}

void WholeFile::Cancel()
{
    m_file->Cancel();
}

QString WholeFile::Reason() const
{
    return m_file->Reason();
}

bool SyncFolder(const QString &folder, QString *why)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    errno = 0;
    const int fd = calls.open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        errno = 0;
        if (calls.fsync(fd) != 0)
            error = errno ? errno : EIO;
        calls.close(fd);
    }
    if (error != 0 && why)
        *why = SystemReason(error);
    return error == 0;
}

bool Save(const QString &path, const Writer &write, QString *why)
{
    WholeFile file(path);
    QString failure;
    if (!file.Open()) {
        failure = file.Reason();
    } else if (!write(file.Device(), &failure)) {
        // A writer that gives no reason of its own failed on the device.
        if (failure.isEmpty())
            failure = file.Reason();
        file.Cancel();
    } else if (!file.Commit()) {
        failure = file.Reason();
    } else {
        return true;
    }
    if (why)
        *why = failure.isEmpty() ? modMain::LoadMessage(9701) : failure;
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
