#include "link/PortLockFile.h"

#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "core/Messages.h"
#include "core/StandingInPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int LockOfEndedProcess = 9216;
constexpr int LockOfNamedProgram = 9217;
constexpr int LockOfProcess = 9218;
constexpr int LockNamingNoProcess = 9219;
constexpr int LockNotRead = 9221;
constexpr int LockNotAFile = 9222;
constexpr int LockTooLarge = 9228;
constexpr int LockOfReusedNumber = 9229;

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

// The line after the first, as QSerialPort writes its program there; "" when the first line has no end.
QString WrittenProgram(const QByteArray &content)
{
    const qsizetype first = content.indexOf('\n');
    if (first < 0)
        return QString();
    const qsizetype second = content.indexOf('\n', first + 1);
    return QString::fromUtf8(content.mid(first + 1, second < 0 ? -1 : second - first - 1).trimmed());
}

// Whether the running program is the one the lock file names: the system gives the name cut to 15
// bytes where it tells no more (/proc's comm).
bool SameProgram(const QString &written, const QString &running)
{
    return written == running || (running.toUtf8().size() == 15 && written.toUtf8().startsWith(running.toUtf8()));
}

using Standing = StandingInPlace::Said;

QString SaidOfNotAFile(const Standing &at, mode_t kind)
{
    return modMain::LoadMessage(LockNotAFile, at.shown, StandingInPlace::KindSaid(kind), at.owner, at.removal);
}

QString SaidOfProcess(qint64 process, const QByteArray &content, const Standing &at,
                      const PortLockFile::Places &places)
{
    const QString program = places.programName ? places.programName(process) : QString();
    const QString written = WrittenProgram(content);
    // QSerialPort takes a lock whose program is not the one now running under its number for a lock of
    // an ended process, as it is: the number was given again.
    if (!program.isEmpty() && !written.isEmpty() && !SameProgram(written, program))
        return modMain::LoadMessage(LockOfReusedNumber, at.shown, at.owner, process,
                                    StandingInPlace::WrittenOut(written), StandingInPlace::WrittenOut(program),
                                    at.removal);
    if (program.isEmpty())
        return modMain::LoadMessage(LockOfProcess, process, at.shown);
    return modMain::LoadMessage(LockOfNamedProgram, StandingInPlace::WrittenOut(program), process, at.shown);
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
    // The executable's name, as QSerialPort writes it in its lock files and compares it; where the system
    // keeps that to the process's account, the name it gives every account (at most 15 bytes).
    places.programName = [](qint64 process) {
        QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(process)).symLinkTarget();
        // An executable replaced while it runs (an update) is still the program that wrote the lock.
        const QLatin1String replaced(" (deleted)");
        if (executable.endsWith(replaced))
            executable.chop(replaced.size());
        if (!executable.isEmpty())
            return QFileInfo(executable).fileName();
        QFile name(QStringLiteral("/proc/%1/comm").arg(process));
        if (!name.open(QIODevice::ReadOnly))
            return QString();
        QByteArray comm = name.read(64);
        if (comm.endsWith('\n'))
            comm.chop(1);
        return QString::fromLocal8Bit(comm);
    };
    places.account = ::geteuid();
    return places;
}

namespace
{
const Places *g_current = nullptr;
} // namespace

Places Current()
{
    return g_current ? *g_current : System();
}

Override::Override(Places places) : m_previous(g_current), m_places(std::move(places))
{
    g_current = &m_places;
}

Override::~Override()
{
    g_current = m_previous;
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
    const qsizetype end = content.indexOf('\n');
    const QByteArray line = (end < 0 ? content : content.left(end)).trimmed();
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,10}$"));
    if (!number.match(QString::fromLatin1(line)).hasMatch())
        return 0;
    const qint64 process = line.toLongLong();
    return process <= std::numeric_limits<pid_t>::max() ? process : 0;
}

QString Obstacle(const QString &device, const Places &places)
{
    const QString path = PathFor(device, places);
    struct stat status {};
    if (path.isEmpty() || FileSystemCalls::Current().lstat(QFile::encodeName(path).constData(), &status) != 0 ||
        S_ISREG(status.st_mode))
        return QString();
    return SaidOfNotAFile(StandingInPlace::At(path, status, places.account), status.st_mode & S_IFMT);
}

QString Reason(const QString &device, const Places &places)
{
    const QString path = PathFor(device, places);
    if (path.isEmpty())
        return QString();
    struct stat status {};
    if (FileSystemCalls::Current().lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    const Standing at = StandingInPlace::At(path, status, places.account);
    if (!S_ISREG(status.st_mode))
        return SaidOfNotAFile(at, status.st_mode & S_IFMT);
    const FileSave::OwnFileRead read = FileSave::ReadOwnFile(path, LargestLockFile);
    using State = FileSave::OwnFileRead::State;
    switch (read.state) {
    case State::Missing:
        return QString();
    case State::Failed:
        return modMain::LoadMessage(LockNotRead, at.shown, at.owner, FileSave::SystemReason(read.error), at.removal);
    case State::NotAFile:
        // Put in its place since the look.
        return SaidOfNotAFile(at, read.kind);
    case State::TooLarge:
        return modMain::LoadMessage(LockTooLarge, at.shown, at.owner, qint64(status.st_size), at.removal);
    case State::Read:
        break;
    }
    const qint64 process = ProcessOf(read.bytes);
    if (process == 0)
        return modMain::LoadMessage(LockNamingNoProcess, at.shown, at.owner, at.removal);
    if (places.runs && places.runs(process))
        return SaidOfProcess(process, read.bytes, at, places);
    return modMain::LoadMessage(LockOfEndedProcess, at.shown, at.owner, process, at.removal);
}

} // namespace PortLockFile
