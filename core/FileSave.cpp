#include "core/FileSave.h"

#include "core/FileSystemCalls.h"
#include "core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSave
{
namespace
{
// Written to the system in blocks of this size at least (a PDF writer hands over many small pieces).
constexpr qint64 BufferLimit = 64 * 1024;
// As many links as the system itself follows before it gives up (ELOOP).
constexpr int LinkDepthLimit = 40;
// A temporary file that got a name is "<file>.<six of 0-9a-z>.vq3500-save" beside its target.
constexpr char TempSuffix[] = ".vq3500-save";
constexpr int TokenLength = 6;
constexpr int ForeignLinkMessage = 9820;

QByteArray NativePath(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath());
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray TempPath(const QByteArray &target)
{
    const quint64 token = QRandomGenerator::global()->generate64() % 2176782336ULL; // 36^6
    return target + '.' + QByteArray::number(token, 36).rightJustified(TokenLength, '0') + TempSuffix;
}

bool IsTempNameOf(const QByteArray &name, const QByteArray &target)
{
    const qsizetype suffix = qsizetype(sizeof(TempSuffix) - 1);
    if (name.size() != target.size() + 1 + TokenLength + suffix || !name.startsWith(target) ||
        name.at(target.size()) != '.' || !name.endsWith(TempSuffix))
        return false;
    for (const char c : name.mid(target.size() + 1, TokenLength)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// A temporary file a stopped save left: a plain file of this account's with one name, which no save
// still writes (each holds a lock on its own while it runs).
void RemoveWhenLeftOver(const QByteArray &path)
{
    struct stat named;
    if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1 ||
        named.st_uid != ::geteuid())
        return;
    int fd = FileSystemCalls::AboveStandardStreams(
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), true);
    if (fd < 0)
        fd = FileSystemCalls::AboveStandardStreams(
            ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), true);
    if (fd < 0)
        return;
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        FileSystemCalls::Current().unlink(path.constData());
    ::close(fd);
}

// Removes what earlier saves of `target` left when they were stopped, and nothing else.
void RemoveLeftovers(const QByteArray &target)
{
    const QByteArray folder = FolderOf(target);
    const QByteArray name = NameOf(target);
    DIR *entries = ::opendir(folder.constData());
    if (!entries)
        return;
    QList<QByteArray> found;
    while (const dirent *entry = ::readdir(entries)) {
        if (IsTempNameOf(QByteArray(entry->d_name), name))
            found << folder + '/' + entry->d_name;
    }
    ::closedir(entries);
    for (const QByteArray &path : found)
        RemoveWhenLeftOver(path);
}
} // namespace

// The temporary file beside the target, written through FileSystemCalls. Writes are gathered into a
// buffer and handed to the system in large blocks; the first failure sticks. Where the file system has
// unnamed files the temporary file gets its name only at the commit, so a stopped save leaves nothing;
// elsewhere the next save of the same file removes what a stopped one left.
class TempFileDevice : public QIODevice
{
  public:
    explicit TempFileDevice(const QString &target) : m_target(target) {}
    ~TempFileDevice() override { Cancel(); }

    bool Create()
    {
        if (!FindTarget())
            return false;
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        if (m_exists) {
            if (S_ISDIR(m_status.st_mode))
                return Fail(EISDIR);
            // Made read-only on purpose: refused, as the rename would replace it all the same.
            errno = 0;
            if (calls.mayWrite(m_path.constData()) != 0)
                return Fail(errno);
        }
        RemoveLeftovers(m_path);
        if (!OpenUnnamed() && (Failed() || !OpenNamed())) {
            Cancel();
            return false;
        }
        // Marks it as written, against another save's clean-up. The lock lives on a second handle of
        // the same open file, so it holds from here until the rename, across the close before it.
        ::flock(m_fd, LOCK_EX | LOCK_NB);
        m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (!KeepMode()) {
            Cancel();
            return false;
        }
        return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // With `kept`, *kept is a second descriptor of the file put in place, open for writing.
    bool Commit(int *kept = nullptr)
    {
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        if (!Flush())
            return false;
        errno = 0;
        if (calls.fdatasync(m_fd) != 0)
            return Fail(errno);
        if (m_temp.isEmpty() && !NameUnnamed())
            return false;
        // Taken before the close, so that it is the file this save made, whatever takes the name later.
        const int second = kept ? ::fcntl(m_fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1) : -1;
        if (kept && second < 0)
            return Fail(errno);
        const auto failKeepingNothing = [this, second](int error) {
            if (second >= 0)
                ::close(second);
            return Fail(error);
        };
        errno = 0;
        const int closed = calls.close(m_fd);
        m_fd = -1; // gone either way: a failed close is not tried again
        if (closed != 0)
            return failKeepingNothing(errno);
        errno = 0;
        if (calls.rename(m_temp.constData(), m_path.constData()) != 0)
            return failKeepingNothing(errno);
        if (kept) {
            ::flock(second, LOCK_UN); // the mark against another save's clean-up is done with
            *kept = second;
        }
        m_temp.clear();
        ReleaseLock();
        QIODevice::close();
        // The new file is whole on the disk; should its new name not survive a power cut, the old
        // file is there whole instead, so a failure here does not make the save a failed one. A caller
        // that must know the name is on the disk asks for it (FolderSyncFailure).
        SyncFolder(QFile::decodeName(FolderOf(m_path)), &m_folderSyncFailure);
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
        ReleaseLock();
        if (isOpen())
            QIODevice::close();
    }

    void ReleaseLock()
    {
        if (m_lockFd >= 0)
            ::close(m_lockFd);
        m_lockFd = -1;
    }

    bool Fail(int error) { return FailWith(SystemReason(error)); }
    bool FailWith(const QString &reason)
    {
        if (m_reason.isEmpty())
            m_reason = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
        return false;
    }
    QString Reason() const { return m_reason; }
    QString FolderSyncFailure() const { return m_folderSyncFailure; }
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
        int error = 0;
        if (!FileSystemCalls::WriteAll(m_fd, m_buffer.constData(), size_t(m_buffer.size()), &error))
            return Fail(error);
        m_buffer.clear();
        return true;
    }

  private:
    // The file the save replaces: the path itself, or where its symbolic links lead. A link is followed
    // only when this account or the owner of its folder made it: one another account put in a shared
    // folder must not lead this account's save into a file elsewhere.
    bool FindTarget()
    {
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        QByteArray path = NativePath(m_target);
        for (int depth = 0; depth <= LinkDepthLimit; ++depth) {
            struct stat status;
            errno = 0;
            if (calls.lstat(path.constData(), &status) != 0) {
                if (errno != ENOENT)
                    return Fail(errno);
                m_path = path; // made anew, also where a link leads nowhere yet
                return true;
            }
            if (!S_ISLNK(status.st_mode)) {
                m_path = path;
                m_exists = true;
                m_status = status;
                return true;
            }
            const QByteArray folder = FolderOf(path);
            struct stat folderStatus;
            if (status.st_uid != ::geteuid() &&
                (::stat(folder.constData(), &folderStatus) != 0 || folderStatus.st_uid != status.st_uid))
                return FailWith(modMain::LoadMessage(ForeignLinkMessage));
            QByteArray to(PATH_MAX, '\0');
            const ssize_t size = ::readlink(path.constData(), to.data(), size_t(to.size()));
            if (size < 0 || size >= to.size())
                return Fail(size < 0 ? errno : ENAMETOOLONG);
            to.truncate(size);
            path = to.startsWith('/') ? to : folder + '/' + to;
        }
        return Fail(ELOOP);
    }

    // An unnamed file in the target's folder; false without a failure where the file system has none.
    bool OpenUnnamed()
    {
        if (::access("/proc/self/fd", X_OK) != 0)
            return false; // it could not be given a name
        errno = 0;
        m_fd = FileSystemCalls::Current().open(FolderOf(m_path).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                                               NewMode());
        if (m_fd >= 0)
            return true;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            Fail(errno);
        return false;
    }

    bool OpenNamed()
    {
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray temp = TempPath(m_path);
            errno = 0;
            const int fd = calls.open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewMode());
            if (fd >= 0) {
                m_fd = fd;
                m_temp = temp;
                return true;
            }
            if (errno != EEXIST)
                return Fail(errno);
        }
        return Fail(EEXIST);
    }

    // The unnamed file gets a temporary name beside the target; the rename then replaces the target.
    bool NameUnnamed()
    {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray temp = TempPath(m_path);
            errno = 0;
            if (FileSystemCalls::Current().link(self.constData(), temp.constData()) == 0) {
                m_temp = temp;
                return true;
            }
            if (errno != EEXIST)
                return Fail(errno);
        }
        return Fail(EEXIST);
    }

    // A new file takes the process's defaults; a replacing one starts private and takes the old
    // file's mode before anything is written into it.
    mode_t NewMode() const { return m_exists ? S_IRUSR | S_IWUSR : 0666; }

    bool KeepMode()
    {
        const mode_t mode = m_status.st_mode & 0777;
        struct stat now;
        if (!m_exists || (::fstat(m_fd, &now) == 0 && (now.st_mode & 0777) == mode))
            return true;
        errno = 0;
        return FileSystemCalls::Current().fchmod(m_fd, mode) == 0 || Fail(errno);
    }

    QString m_target;
    QByteArray m_path; // the file replaced, its links followed
    bool m_exists = false;
    struct stat m_status = {};
    QByteArray m_temp; // the temporary file's name, once it has one
    int m_fd = -1;
    int m_lockFd = -1;
    QByteArray m_buffer;
    QString m_reason;
    QString m_folderSyncFailure;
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

int WholeFile::CommitKeepingOpen()
{
    int kept = -1;
    if (m_file->Failed() || !m_file->Commit(&kept)) {
        m_file->Cancel();
        return -1;
    }
    return kept;
}

void WholeFile::Cancel()
{
    m_file->Cancel();
}

QString WholeFile::Reason() const
{
    return m_file->Reason();
}

QString WholeFile::FolderSyncFailure() const
{
    return m_file->FolderSyncFailure();
}

OwnFileRead ReadOwnFile(const QString &path, qint64 largest)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    OwnFileRead result;
    const int fd =
        calls.open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        result.error = errno;
        if (result.error == ENOENT)
            return result;
        result.state = result.error == ELOOP ? OwnFileRead::State::NotAFile : OwnFileRead::State::Failed;
        result.kind = result.error == ELOOP ? unsigned(S_IFLNK) : 0u;
        return result;
    }
    struct stat info = {};
    if (calls.fstat(fd, &info) != 0) {
        result.state = OwnFileRead::State::Failed;
        result.error = errno;
        calls.close(fd);
        return result;
    }
    result.kind = info.st_mode & S_IFMT;
    result.links = info.st_nlink;
    if (!S_ISREG(info.st_mode))
        result.state = OwnFileRead::State::NotAFile;
    else if (info.st_size > largest)
        result.state = OwnFileRead::State::TooLarge;
    else
        result.state = OwnFileRead::State::Read;
    // Read to the end: a file that grew past the limit meanwhile is too large too.
    while (result.state == OwnFileRead::State::Read) {
        char chunk[4096];
        const ssize_t n = calls.read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.state = OwnFileRead::State::Failed;
            result.error = errno;
        } else if (n == 0) {
            break;
        } else if (result.bytes.size() + n > largest) {
            result.state = OwnFileRead::State::TooLarge;
        } else {
            result.bytes.append(chunk, n);
        }
    }
    calls.close(fd);
    if (result.state != OwnFileRead::State::Read)
        result.bytes.clear();
    return result;
}

QString SystemReason(int error)
{
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : modMain::LoadMessage(9701);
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
    // A failed save leaves the file of that name as it was, so one there now was there before.
    const bool kept = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    return modMain::LoadMessage(kept ? 9700 : 9870, QDir::toNativeSeparators(path), why);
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
