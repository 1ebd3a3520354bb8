#include "core/DatabaseLock.h"

#include "core/Messages.h"

#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// Reason of a running holder whose file does not name it.
constexpr int UnnamedHolderMessage = 9781;

// Copies of the program look at, take over and remove the lock file one at a time: each holds an
// exclusive lock on the file's folder meanwhile. Without it two copies starting at once on a stale
// file could each replace it - the second removing the file the first had just made and locked - and
// both run. The folder's lock is held for those few calls only; where the folder cannot be locked (a
// file system without such locks) the copies go on without it, as each still locks the file itself.
class FolderTurn
{
  public:
    explicit FolderTurn(const QString &filePath)
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
        m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        int locked;
        do
            locked = ::flock(m_fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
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
    if (file.open(mode))
        return true;
    *why = file.errorString();
    return false;
}

bool DatabaseLock::RemoveFile(QFile &file, QString *why)
{
    if (file.remove())
        return true;
    *why = file.errorString();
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
    const FolderTurn turn(lockPath);
    m_file.setFileName(lockPath);
    // Opened without truncation: the names of a running holder must survive our attempt.
    QString why;
    if (OpenFile(m_file, QIODevice::ReadWrite, &why))
        return TakeOpen(computer, user);
    if (!QFileInfo::exists(lockPath))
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
    case Locked::ByOther:
        m_file.close();
        return ReadHolder(m_file.fileName());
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
        return ReadHolder(lockPath);
    if (probe == Locked::Failed)
        return Failure(why);
    stale.close(); // lets go of the shared lock
    if (!RemoveFile(stale, &why))
        return Failure(why);
    // Made anew; no other copy can have made it meanwhile (the folder's turn is this copy's).
    m_file.setFileName(lockPath);
    if (!OpenFile(m_file, QIODevice::ReadWrite, &why))
        return Failure(why);
    return TakeOpen(computer, user);
}

DatabaseLock::Attempt DatabaseLock::ReadHolder(const QString &lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Failure(file.errorString());
    QList<QByteArray> lines = file.readAll().split('\n');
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
    const FolderTurn turn(m_file.fileName());
    m_file.close();
    // A file that cannot be removed is stale from now on and the next start takes it over.
    QString why;
    RemoveFile(m_file, &why);
}
