#include "core/DatabaseLock.h"

#include "core/FileRefusal.h"
#include "core/FileSystemCalls.h"
#include "core/Messages.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reason of a running holder whose file does not name it.
constexpr int UnnamedHolderMessage = 9781;
// Why the lock file at `status` is refused: anything but a plain file of one name ("" when it is one).
QString LockFileRefusal(const struct stat &status)
{
    return FileRefusal::Reason(status.st_mode & S_IFMT, status.st_nlink);
}

// Copies of the program look at, take over and remove the lock file one at a time: each holds an
// exclusive lock on the file's folder meanwhile. Without it two copies starting at once on a stale
// file could each replace it - the second removing the file the first had just made and locked - and
// both run. The folder's lock is held for those few calls only; where the folder cannot be locked (a
// file system without such locks), or another process keeps it locked longer than the wait, the copies
// go on without it, as each still locks the file itself.
class FolderTurn
{
  public:
    FolderTurn(const QString &filePath, const std::function<void(int)> &pause)
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
        m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        for (int pauses = 0;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || pauses == DatabaseLock::FolderPauses)
                break;
            pause(DatabaseLock::FolderPause);
            ++pauses;
        }
        ::close(m_fd);
        m_fd = -1;
    }
    ~FolderTurn()
    {
        if (m_fd >= 0)
            ::close(m_fd); // and with it the folder's lock
    }
    FolderTurn(const FolderTurn &) = delete;
    FolderTurn &operator=(const FolderTurn &) = delete;

  private:
    int m_fd = -1;
};
} // namespace

DatabaseLock::~DatabaseLock()
{
    // An unreleased lock is dropped with the handle; the file stays on disk as a program end
    // without shut-down leaves it.
    m_file.close();
}

QString DatabaseLock::PathFor(const QString &databasePath)
{
    return databasePath.left(databasePath.size() - 4) + QStringLiteral(".LCK");
}

QString DatabaseLock::ComputerName()
{
    const QString name = qEnvironmentVariable("COMPUTERNAME");
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

QString DatabaseLock::UserName()
{
    for (const char *variable : {"USERNAME", "USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    const passwd *account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString();
}

bool DatabaseLock::OpenFile(QFile &file, QIODevice::OpenMode mode, QString *why)
{
    const int flags = (mode & QIODevice::WriteOnly) ? O_RDWR | O_CREAT : O_RDONLY;
    // Not blocking on a named pipe put in its place; a plain file does not block anyway. What is opened
    // is looked at again below: another process may have put something else under the name since the
    // look before. The system's open never hands out standard input, output or error (closed at the
    // start, a warning would land in the lock file).
    const int fd = FileSystemCalls::Current().open(QFile::encodeName(file.fileName()).constData(),
                                                   flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        *why = error == ELOOP    ? FileRefusal::Reason(S_IFLNK, 1)
               : error == EISDIR ? FileRefusal::Reason(S_IFDIR, 1)
                                 : QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    struct stat status;
    *why = ::fstat(fd, &status) == 0 ? LockFileRefusal(status) : QString::fromLocal8Bit(std::strerror(errno));
    if (why->isEmpty() && file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    if (why->isEmpty())
        *why = file.errorString();
    ::close(fd);
    return false;
}

void DatabaseLock::PauseForFolder(int milliseconds)
{
    QThread::msleep(milliseconds);
}

bool DatabaseLock::RemoveFile(QFile &file, QString *why)
{
    if (FileSystemCalls::Current().unlink(QFile::encodeName(file.fileName()).constData()) == 0)
        return true;
    *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

DatabaseLock::Locked DatabaseLock::LockOpen(QFile &file, bool exclusive, QString *why)
{
    if (::flock(file.handle(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
        return Locked::Yes;
    if (errno == EWOULDBLOCK)
        return Locked::ByOther;
    *why = QString::fromLocal8Bit(std::strerror(errno));
    return Locked::Failed;
}

DatabaseLock::Attempt DatabaseLock::Failure(const QString &why)
{
    return {Outcome::Failed, {}, {}, why};
}

DatabaseLock::Attempt DatabaseLock::Take(const QString &lockPath, const QString &computer,
                                         const QString &user)
{
    Release();
    const FolderTurn turn(lockPath, [this](int milliseconds) { PauseForFolder(milliseconds); });
    // A link, a second name or a folder is refused before anything opens it.
    struct stat status;
    const bool exists = ::lstat(QFile::encodeName(lockPath).constData(), &status) == 0;
    QString why = exists ? LockFileRefusal(status) : QString();
    if (!why.isEmpty())
        return Failure(why);
    m_path = lockPath;
    m_file.setFileName(lockPath);
    // Opened without truncation: the names of a running holder must survive our attempt.
    if (OpenFile(m_file, QIODevice::ReadWrite, &why))
        return TakeOpen(computer, user);
    if (!exists)
        return Failure(why); // no file could be made there
    return TakeOverStale(lockPath, computer, user);
}

// The lock of the file open in m_file, and this copy's names in it.
DatabaseLock::Attempt DatabaseLock::TakeOpen(const QString &computer, const QString &user)
{
    QString why;
    switch (LockOpen(m_file, true, &why)) {
    case Locked::Yes:
        break;
    case Locked::ByOther: {
        const Attempt holder = ReadHolder(m_file);
        m_file.close();
        return holder;
    }
    case Locked::Failed:
        m_file.close();
        return Failure(why);
    }
    const QByteArray text = (computer + QStringLiteral("\r\n") + user + QStringLiteral("\r\n")).toLocal8Bit();
    if (m_file.resize(0) && m_file.write(text) == text.size() && m_file.flush())
        return {Outcome::Taken, {}, {}, {}};
    why = m_file.errorString();
    m_file.close();
    return Failure(why);
}

// A file this account cannot write: a running holder keeps its exclusive lock, so a shared lock is had
// only on a stale file, which then gives way to a file of this copy's own.
DatabaseLock::Attempt DatabaseLock::TakeOverStale(const QString &lockPath, const QString &computer,
                                                  const QString &user)
{
    QFile stale(lockPath);
    QString why;
    if (!OpenFile(stale, QIODevice::ReadOnly, &why))
        return Failure(why);
    const Locked probe = LockOpen(stale, false, &why);
    if (probe == Locked::ByOther)
        return ReadHolder(stale);
    if (probe == Locked::Failed)
        return Failure(why);
    stale.close(); // lets go of the shared lock
    stale.setFileName(lockPath);
    if (!RemoveFile(stale, &why))
        return Failure(why);
    // Made anew; no other copy can have made it meanwhile (the folder's turn is this copy's).
    m_file.setFileName(lockPath);
    if (!OpenFile(m_file, QIODevice::ReadWrite, &why))
        return Failure(why);
    return TakeOpen(computer, user);
}

// The names in the lock file open in `open`, read from its start.
DatabaseLock::Attempt DatabaseLock::ReadHolder(QFile &open)
{
    if (!open.seek(0))
        return Failure(open.errorString());
    QList<QByteArray> lines = open.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line
    if (lines.size() < 2)
        return Failure(modMain::LoadMessage(UnnamedHolderMessage));
    return {Outcome::HeldByOther, QString::fromLocal8Bit(lines[0]).remove(QLatin1Char('\r')),
            QString::fromLocal8Bit(lines[1]).remove(QLatin1Char('\r')), {}};
}

void DatabaseLock::Release()
{
    if (!m_file.isOpen())
        return;
    const FolderTurn turn(m_path, [this](int milliseconds) { PauseForFolder(milliseconds); });
    // Only this copy's own file goes: whatever was put under its name meanwhile stays.
    struct stat mine;
    struct stat named;
    const bool own = ::fstat(m_file.handle(), &mine) == 0 &&
                     ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 &&
                     mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
    m_file.close();
    m_file.setFileName(m_path);
    // A file that cannot be removed is stale from now on and the next start takes it over.
    QString why;
    if (own)
        RemoveFile(m_file, &why);
}
