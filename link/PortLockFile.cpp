#include "link/PortLockFile.h"

#include "core/FileRefusal.h"
#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <limits>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int LockOfEndedProcess = 9216;
constexpr int LockOfNamedProgram = 9217;
constexpr int LockOfProcess = 9218;
constexpr int LockNamingNoProcess = 9219;
constexpr int LockNotRead = 9221;

// A lock file is a line or a few; anything much larger is no lock file this program reads.
constexpr qint64 LargestLockFile = 4096;

// QSerialPort's name for the device: its path below /dev, every "/" made "_".
QString LockName(const QString &device)
{
    const QLatin1String devices("/dev/");
    QString name = device.startsWith(devices) ? device.mid(devices.size()) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

QString AccountName(uid_t account)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(account, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(account);
}

// The command that removes the file, typed as it stands; through sudo when the file is another account's.
QString RemovalCommand(const QString &path, uid_t owner, uid_t account)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:@,=-]+$"));
    QString quoted = path;
    if (!plain.match(path).hasMatch())
        quoted = QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                 QLatin1Char('\'');
    const bool sudo = owner != account && account != 0;
    return (sudo ? QStringLiteral("sudo rm ") : QStringLiteral("rm ")) + quoted;
}

QString SaidOfProcess(qint64 process, const QString &path, const PortLockFile::Places &places)
{
    const QString program = places.programName ? places.programName(process) : QString();
    if (program.isEmpty())
        return modMain::LoadMessage(LockOfProcess, process, QDir::toNativeSeparators(path));
    return modMain::LoadMessage(LockOfNamedProgram, program, process, QDir::toNativeSeparators(path));
}
} // namespace

namespace PortLockFile
{

Places System()
{
    Places places;
    places.folders = {QStringLiteral("/var/lock"),
                      QStringLiteral("/etc/locks"),
                      QStringLiteral("/var/spool/locks"),
                      QStringLiteral("/var/spool/uucp"),
                      QStringLiteral("/tmp"),
                      QStringLiteral("/var/tmp"),
                      QStringLiteral("/var/lock/lockdev"),
                      QStringLiteral("/run/lock"),
                      QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    // Signal 0 only asks: a process of another account runs too when the system refuses the signal.
    places.runs = [](qint64 process) {
        return process > 0 && process <= std::numeric_limits<pid_t>::max() &&
               (::kill(pid_t(process), 0) == 0 || errno == EPERM);
    };
    places.programName = [](qint64 process) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(process));
        return name.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(name.readAll()).trimmed() : QString();
    };
    places.account = ::geteuid();
    return places;
}

QString PathFor(const QString &device, const Places &places)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    const QString name = LockName(device);
    for (const QString &folder : places.folders) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(name);
        struct stat status {};
        if (calls.mayRead(QFile::encodeName(folder).constData()) != 0)
            continue;
        if (calls.stat(QFile::encodeName(path).constData(), &status) != 0 &&
            calls.mayWrite(QFile::encodeName(folder).constData()) != 0)
            continue;
        // Said where it stands: a lock folder is often a link to another (/var/lock to /run/lock).
        const QString real = QFileInfo(folder).canonicalFilePath();
        return QDir(real.isEmpty() ? folder : real).filePath(name);
    }
    return QString();
}

qint64 ProcessOf(const QByteArray &content)
{
    const QByteArray line = content.left(content.indexOf('\n')).trimmed();
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,10}$"));
    if (!number.match(QString::fromLatin1(line)).hasMatch())
        return 0;
    const qint64 process = line.toLongLong();
    return process <= std::numeric_limits<pid_t>::max() ? process : 0;
}

QString Reason(const QString &device, const Places &places)
{
    const QString path = PathFor(device, places);
    if (path.isEmpty())
        return QString();
    struct stat status {};
    if (FileSystemCalls::Current().lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    const QString owner = AccountName(status.st_uid);
    const QString removal = RemovalCommand(path, status.st_uid, places.account);
    const QString shown = QDir::toNativeSeparators(path);
    const FileSave::OwnFileRead read = FileSave::ReadOwnFile(path, LargestLockFile);
    using State = FileSave::OwnFileRead::State;
    switch (read.state) {
    case State::Missing:
        return QString();
    case State::Failed:
        return modMain::LoadMessage(LockNotRead, shown, owner, FileSave::SystemReason(read.error), removal);
    case State::NotAFile:
        return modMain::LoadMessage(LockNotRead, shown, owner, FileRefusal::Reason(read.kind, read.links), removal);
    case State::TooLarge:
    case State::Read:
        break;
    }
    const qint64 process = read.state == State::Read ? ProcessOf(read.bytes) : 0;
    if (process == 0)
        return modMain::LoadMessage(LockNamingNoProcess, shown, owner, removal);
    if (places.runs && places.runs(process))
        return SaidOfProcess(process, path, places);
    return modMain::LoadMessage(LockOfEndedProcess, shown, owner, process, removal);
}

} // namespace PortLockFile
