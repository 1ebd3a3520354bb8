#include "core/DatabaseLock.h"

#include <QSysInfo>

#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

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

DatabaseLock::Attempt DatabaseLock::Take(const QString &lockPath, const QString &computer,
                                         const QString &user)
{
    Release();
    m_file.setFileName(lockPath);
    // Opened without truncation: the names of a running holder must survive our attempt.
    if (m_file.open(QIODevice::ReadWrite)) {
        if (::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0) {
            const QByteArray text =
                (computer + QStringLiteral("\r\n") + user + QStringLiteral("\r\n")).toLocal8Bit();
            if (m_file.resize(0) && m_file.write(text) == text.size() && m_file.flush())
                return {Outcome::Taken, {}, {}};
        }
        m_file.close();
    }
    return ReadHolder(lockPath);
}

DatabaseLock::Attempt DatabaseLock::ReadHolder(const QString &lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line
    if (lines.size() < 2)
        return {};
    return {Outcome::HeldByOther, QString::fromLocal8Bit(lines[0]).remove(QLatin1Char('\r')),
            QString::fromLocal8Bit(lines[1]).remove(QLatin1Char('\r'))};
}

void DatabaseLock::Release()
{
    if (!m_file.isOpen())
        return;
    const QString path = m_file.fileName();
    m_file.close();
    QFile::remove(path);
}
