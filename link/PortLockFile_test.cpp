// The lock file that keeps a port from opening, read from a lock folder of the test's own: who holds the
// port, or that the process it names no longer runs and how to remove the file it left. The processes are
// the test's: 4242 runs as "minicom", 4243 runs with no name the system tells, 4244 runs as "vq_download_tes"
// (the name cut to 15 bytes, as /proc's comm gives it), 4245 as a name with a newline in it, every other has
// ended.

#include "link/PortLockFile.h"

#include "core/FileSystemCalls.h"
#include "testsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// The system's calls, with every lock file seen as root's (whoever runs the test) and, when asked, the
// lock file's open refused as another account's file of mode 0600 is.
FileSystemCalls::Table LockFolderCalls(const QString &lockFile, bool refuseOpen)
{
    FileSystemCalls::Table calls = FileSystemCalls::System();
    const QByteArray refused = QFile::encodeName(lockFile);
    const auto look = calls.lstat;
    calls.lstat = [look](const char *path, struct stat *status) {
        const int result = look(path, status);
        if (result == 0)
            status->st_uid = 0;
        return result;
    };
    const auto open = calls.open;
    calls.open = [open, refused, refuseOpen](const char *path, int flags, mode_t mode) {
        if (refuseOpen && refused == path) {
            errno = EACCES;
            return -1;
        }
        return open(path, flags, mode);
    };
    return calls;
}

PortLockFile::Places TestPlaces(const QString &folder, uid_t account)
{
    PortLockFile::Places places;
    places.folders = {folder};
    places.runs = [](qint64 process) { return process >= 4242 && process <= 4245; };
    places.programName = [](qint64 process) {
        switch (process) {
        case 4242:
            return QStringLiteral("minicom");
        case 4244:
            return QStringLiteral("vq_download_tes");
        case 4245:
            return QStringLiteral("mini\ncom");
        default:
            return QString();
        }
    };
    places.account = account;
    return places;
}

// An account that is not root, and not the lock file's.
constexpr uid_t AnotherAccount = 1000;

struct LockCase {
    const char *name;
    std::optional<QByteArray> bytes; // none: no lock file
    uid_t account;
    const char *said; // ~L the lock file's path
};

void PrintTo(const LockCase &c, std::ostream *out)
{
    *out << c.name;
}

// A lock folder of the test's own.
class LockFolder : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
    // Where no link leads elsewhere: the path the reason names is this one.
    QString Folder() const { return QFileInfo(dir.path()).canonicalFilePath(); }
    QString LockPath() const { return Folder() + QStringLiteral("/LCK..ttyUSB0"); }
};

class PortLockReason : public LockFolder, public ::testing::WithParamInterface<LockCase>
{
};

TEST_P(PortLockReason, SaysWhoHoldsThePortOrHowToRemoveTheFileLeftBehind)
{
    const LockCase &c = GetParam();
    if (c.bytes) {
        QFile lock(LockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        ASSERT_EQ(lock.write(*c.bytes), c.bytes->size());
    }
    const FileSystemCalls::Override calls(LockFolderCalls(LockPath(), false));
    const QString said = PortLockFile::Reason(QStringLiteral("/dev/ttyUSB0"), TestPlaces(Folder(), c.account));
    EXPECT_EQ(said, QString::fromUtf8(c.said).replace(QStringLiteral("~L"), LockPath()));
    EXPECT_EQ(QFile::exists(LockPath()), c.bytes.has_value()) << "the lock file was removed or made";
}

const char EndedOfAnother[] = "its lock file ~L belongs to root and names the process 9999, which no longer runs: "
                              "remove that file (sudo rm ~L)";
const char NoProcessOfAnother[] = "its lock file ~L belongs to root and names no process this program can read (a "
                                  "process number written as text): if no program uses the port, remove that file "
                                  "(sudo rm ~L)";

INSTANTIATE_TEST_SUITE_P(
    LockFiles, PortLockReason,
    ::testing::Values(
        LockCase{"NoLockFile", std::nullopt, AnotherAccount, ""},
        // Ten digits and a newline, as UUCP writes it.
        LockCase{"UucpLockOfAnEndedProcess", QByteArray("      9999\n"), AnotherAccount, EndedOfAnother},
        // The process, the program's name, the computer and more, a line each.
        LockCase{"QSerialPortLockOfAnEndedProcess", QByteArray("9999\nvq3500\nbench\n3d1219c7\n"), AnotherAccount,
                 EndedOfAnother},
        // Root, or the file's owner, removes it without sudo.
        LockCase{"LockOfAnEndedProcessThatTheAccountOwns", QByteArray("      9999\n"), 0,
                 "its lock file ~L belongs to root and names the process 9999, which no longer runs: remove that "
                 "file (rm ~L)"},
        LockCase{"UucpLockOfARunningProgram", QByteArray("      4242\n"), AnotherAccount,
                 "the program minicom (process 4242) has it locked by its lock file ~L"},
        LockCase{"LockOfARunningProcessWithoutAName", QByteArray("4243\nfaraway\n"), AnotherAccount,
                 "the process 4243 has it locked by its lock file ~L"},
        // The process number as four bytes, low byte first (9999): an old form, not read.
        LockCase{"BinaryProcessNumber", QByteArray("\x0f\x27\x00\x00", 4), AnotherAccount, NoProcessOfAnother},
        LockCase{"EmptyLockFile", QByteArray(""), AnotherAccount, NoProcessOfAnother},
        LockCase{"ProcessNumberZero", QByteArray("         0\n"), AnotherAccount, NoProcessOfAnother},
        // Larger than any process number the system gives.
        LockCase{"ProcessNumberOfElevenDigits", QByteArray("99999999999\n"), AnotherAccount, NoProcessOfAnother},
        LockCase{"ProcessNumberAfterText", QByteArray("pid 9999\n"), AnotherAccount, NoProcessOfAnother},
        // The number read whether or not a newline ends it.
        LockCase{"RunningProcessWithoutANewline", QByteArray("4242"), AnotherAccount,
                 "the program minicom (process 4242) has it locked by its lock file ~L"},
        LockCase{"EndedProcessWithoutANewline", QByteArray("  9999 "), AnotherAccount, EndedOfAnother},
        // QSerialPort's lock of the program now running under its number.
        LockCase{"QSerialPortLockOfARunningProgram", QByteArray("4242\nminicom\nbench\n3d1219c7\n"), AnotherAccount,
                 "the program minicom (process 4242) has it locked by its lock file ~L"},
        LockCase{"NameTheSystemCutTo15Bytes", QByteArray("4244\nvq_download_tests\nbench\n"), AnotherAccount,
                 "the program vq_download_tes (process 4244) has it locked by its lock file ~L"},
        // The number was given again to another program: the one that wrote the lock has ended.
        LockCase{"NumberNowOfAnotherProgram", QByteArray("4242\nvq3500\nbench\n3d1219c7\n"), AnotherAccount,
                 "its lock file ~L belongs to root and names the process 4242 of the program vq3500, which no "
                 "longer runs (that number is now the program minicom's): remove that file (sudo rm ~L)"},
        LockCase{"NumberNowOfAnotherProgramTheAccountOwns", QByteArray("4242\nvq3500\n"), 0,
                 "its lock file ~L belongs to root and names the process 4242 of the program vq3500, which no "
                 "longer runs (that number is now the program minicom's): remove that file (rm ~L)"},
        // Control characters in either name are written out: the sentence stays one line.
        LockCase{"SystemsNameWithANewline", QByteArray("4245\n"), AnotherAccount,
                 "the program mini\\ncom (process 4245) has it locked by its lock file ~L"},
        LockCase{"WrittenNameWithControlCharacters", QByteArray("4242\nvq\x1b[2J\t3500\r\n"), AnotherAccount,
                 "its lock file ~L belongs to root and names the process 4242 of the program vq\\x1b[2J\\t3500, "
                 "which no longer runs (that number is now the program minicom's): remove that file (sudo rm ~L)"},
        // A lock file is a line or a few: 4,096 bytes are read, a byte more is no lock file.
        LockCase{"LargestLockFileRead", QByteArray("4242\n") + QByteArray(4091, ' '), AnotherAccount,
                 "the program minicom (process 4242) has it locked by its lock file ~L"},
        LockCase{"AByteAboveTheLargest", QByteArray("4242\n") + QByteArray(4092, ' '), AnotherAccount,
                 "its lock file ~L belongs to root and is too large to be a lock file (4097 bytes): if no program "
                 "uses the port, remove that file (sudo rm ~L)"},
        LockCase{"FiveMegabytesBeginningWithANumber", QByteArray("      9999\n") + QByteArray(5 * 1024 * 1024 - 11, '0'),
                 AnotherAccount,
                 "its lock file ~L belongs to root and is too large to be a lock file (5242880 bytes): if no program "
                 "uses the port, remove that file (sudo rm ~L)"}),
    [](const ::testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });

// A lock file this account may not read is named with the system's reason, and left.
TEST_F(PortLockReason, ALockFileThatCannotBeReadIsSaidWithTheSystemsReason)
{
    QFile lock(LockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_EQ(lock.write("      4242\n"), 11);
    lock.close();
    const FileSystemCalls::Override calls(LockFolderCalls(LockPath(), true));
    EXPECT_EQ(PortLockFile::Reason(QStringLiteral("/dev/ttyUSB0"), TestPlaces(Folder(), AnotherAccount)),
              "its lock file " + LockPath() +
                  " belongs to root and cannot be read (Permission denied): if no program uses the port, "
                  "remove that file (sudo rm " + LockPath() + ")");
    EXPECT_TRUE(QFile::exists(LockPath()));
}

// A path the shell would split or read otherwise is quoted in the command.
TEST_F(PortLockReason, TheRemovalCommandQuotesAPathOfBlanks)
{
    const QString folder = Folder() + QStringLiteral("/lock folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/LCK..ttyUSB0");
    QFile lock(path);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_EQ(lock.write("      9999\n"), 11);
    lock.close();
    const FileSystemCalls::Override calls(LockFolderCalls(path, false));
    EXPECT_EQ(PortLockFile::Reason(QStringLiteral("/dev/ttyUSB0"), TestPlaces(folder, AnotherAccount)),
              "its lock file " + path + " belongs to root and names the process 9999, which no longer runs: "
                                        "remove that file (sudo rm '" + path + "')");
}

// Anything but a plain file at the lock file's place: QSerialPort would open and read it, and waits for good
// on a named pipe or a device. It is said as it is, with its owner and the command that removes it, looked
// at without opening or following it, and left in place.
enum class Thing { Pipe, Device, Socket, Folder, LinkToAFile, LinkToAPipe, LinkToNothing };

struct ThingCase {
    const char *name;
    Thing thing;
    const char *said; // ~L the lock file's path
};

void PrintTo(const ThingCase &c, std::ostream *out)
{
    *out << c.name;
}

class PortLockInPlace : public LockFolder, public ::testing::WithParamInterface<ThingCase>
{
  protected:
    // False, with the system's reason, when the thing could not be made.
    bool Place(Thing thing, std::string *why)
    {
        const QByteArray path = QFile::encodeName(LockPath());
        const QByteArray beside = QFile::encodeName(Folder() + QStringLiteral("/beside"));
        int result = 0;
        switch (thing) {
        case Thing::Pipe:
            result = ::mkfifo(path.constData(), 0644);
            break;
        case Thing::Device:
            // The null device's numbers: nothing is ever read from it here.
            result = ::mknod(path.constData(), S_IFCHR | 0644, makedev(1, 3));
            break;
        case Thing::Socket:
            result = BindSocket(path);
            break;
        case Thing::Folder: {
            // Not empty: the command said must remove it all the same.
            result = ::mkdir(path.constData(), 0755);
            QFile inside(QFile::decodeName(path) + QStringLiteral("/kept"));
            if (result == 0 && (!inside.open(QIODevice::WriteOnly) || inside.write("kept") != 4))
                return false;
            break;
        }
        case Thing::LinkToAFile: {
            QFile file(QFile::decodeName(beside));
            if (!file.open(QIODevice::WriteOnly) || file.write("4242\n") != 5)
                return false;
            result = ::symlink(beside.constData(), path.constData());
            break;
        }
        case Thing::LinkToAPipe:
            result = ::mkfifo(beside.constData(), 0644);
            if (result == 0)
                result = ::symlink(beside.constData(), path.constData());
            break;
        case Thing::LinkToNothing:
            result = ::symlink(beside.constData(), path.constData());
            break;
        }
        if (result != 0)
            *why = std::strerror(errno);
        return result == 0;
    }

    int BindSocket(const QByteArray &path)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (m_socket < 0 || size_t(path.size()) >= sizeof address.sun_path)
            return -1;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        return ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }

    void TearDown() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    int m_socket = -1;
};

TEST_P(PortLockInPlace, IsSaidAsItIsAndLeftInPlace)
{
    const ThingCase &c = GetParam();
    std::string why;
    const bool placed = Place(c.thing, &why);
    // Only root may make a device node.
    if (!placed && c.thing == Thing::Device && errno == EPERM)
        GTEST_SKIP() << "no device node can be made here: " << why;
    ASSERT_TRUE(placed) << why;
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(LockPath()).constData(), &before), 0);
    const FileSystemCalls::Override calls(LockFolderCalls(LockPath(), false));
    const PortLockFile::Places places = TestPlaces(Folder(), AnotherAccount);
    const QString expected = QString::fromUtf8(c.said).replace(QStringLiteral("~L"), LockPath());
    // Before the port is handed over, and as the reason of a refusal alike.
    EXPECT_EQ(PortLockFile::Obstacle(QStringLiteral("/dev/ttyUSB0"), places), expected);
    EXPECT_EQ(PortLockFile::Reason(QStringLiteral("/dev/ttyUSB0"), places), expected);
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(LockPath()).constData(), &after), 0) << "it was removed";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(
    Things, PortLockInPlace,
    ::testing::Values(
        ThingCase{"NamedPipe", Thing::Pipe,
                  "a named pipe stands in place of its lock file ~L (it belongs to root): the port is not opened "
                  "while it does; remove it (sudo rm ~L)"},
        ThingCase{"Device", Thing::Device,
                  "a device stands in place of its lock file ~L (it belongs to root): the port is not opened while "
                  "it does; remove it (sudo rm ~L)"},
        ThingCase{"Socket", Thing::Socket,
                  "a socket stands in place of its lock file ~L (it belongs to root): the port is not opened while "
                  "it does; remove it (sudo rm ~L)"},
        ThingCase{"FolderHoldingAFile", Thing::Folder,
                  "a folder stands in place of its lock file ~L (it belongs to root): the port is not opened while "
                  "it does; remove it (sudo rm -r ~L)"},
        ThingCase{"LinkToALockFile", Thing::LinkToAFile,
                  "a symbolic link stands in place of its lock file ~L (it belongs to root): the port is not opened "
                  "while it does; remove it (sudo rm ~L)"},
        ThingCase{"LinkToANamedPipe", Thing::LinkToAPipe,
                  "a symbolic link stands in place of its lock file ~L (it belongs to root): the port is not opened "
                  "while it does; remove it (sudo rm ~L)"},
        ThingCase{"LinkToNothing", Thing::LinkToNothing,
                  "a symbolic link stands in place of its lock file ~L (it belongs to root): the port is not opened "
                  "while it does; remove it (sudo rm ~L)"}),
    [](const ::testing::TestParamInfo<ThingCase> &info) { return std::string(info.param.name); });

// A plain file, or nothing, keeps nothing from QSerialPort: it reads and judges the lock itself.
TEST_F(PortLockReason, APlainLockFileOrNoneIsNoObstacle)
{
    const FileSystemCalls::Override calls(LockFolderCalls(LockPath(), false));
    const PortLockFile::Places places = TestPlaces(Folder(), AnotherAccount);
    EXPECT_EQ(PortLockFile::Obstacle(QStringLiteral("/dev/ttyUSB0"), places), "");
    QFile lock(LockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_EQ(lock.write("      4242\n"), 11);
    lock.close();
    EXPECT_EQ(PortLockFile::Obstacle(QStringLiteral("/dev/ttyUSB0"), places), "");
}

// A folder path with a newline: the sentence stays one line, and the command removes that very file.
TEST_F(PortLockReason, APathWithANewlineIsWrittenOutAndQuotedForTheShell)
{
    const QString folder = Folder() + QStringLiteral("/lock\nfolder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/LCK..ttyUSB0");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    const FileSystemCalls::Override calls(LockFolderCalls(path, false));
    const QString shown = Folder() + QStringLiteral("/lock\\nfolder/LCK..ttyUSB0");
    EXPECT_EQ(PortLockFile::Obstacle(QStringLiteral("/dev/ttyUSB0"), TestPlaces(folder, AnotherAccount)),
              "a named pipe stands in place of its lock file " + shown +
                  " (it belongs to root): the port is not opened while it does; remove it (sudo rm $'" + shown + "')");
}

// The lock file of a device, in the folder QSerialPort takes it in: the first one this account may read that
// holds it or may take it.
struct FolderCase {
    const char *name;
    const char *device;
    // Each folder: "w" one this account may write, "r" one it may only read, "-" none there; "+" after
    // either: it holds the device's lock file.
    QStringList folders;
    const char *lockFile; // ~N the number of the folder (0, 1, ...), "" none
};

void PrintTo(const FolderCase &c, std::ostream *out)
{
    *out << c.name;
}

class PortLockPath : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(PortLockPath, IsInTheFirstFolderThatMayHoldIt)
{
    const FolderCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    PortLockFile::Places places;
    QStringList readOnly;
    for (int i = 0; i < c.folders.size(); ++i) {
        const QString folder = root + QStringLiteral("/%1").arg(i);
        places.folders << folder;
        const QString kind = c.folders.at(i);
        if (kind.startsWith(QLatin1Char('-')))
            continue;
        ASSERT_TRUE(QDir().mkpath(folder));
        if (kind.startsWith(QLatin1Char('r')))
            readOnly << folder;
        if (kind.endsWith(QLatin1Char('+'))) {
            QFile lock(folder + QLatin1Char('/') + QString::fromUtf8(c.lockFile).section(QLatin1Char('/'), -1));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        }
    }
    // Root may write any folder: the folders marked so are refused as the system refuses another account.
    FileSystemCalls::Table calls = FileSystemCalls::System();
    const auto mayWrite = calls.mayWrite;
    calls.mayWrite = [mayWrite, readOnly](const char *path) {
        if (readOnly.contains(QFile::decodeName(path))) {
            errno = EACCES;
            return -1;
        }
        return mayWrite(path);
    };
    const FileSystemCalls::Override override(calls);
    EXPECT_EQ(PortLockFile::PathFor(QString::fromUtf8(c.device), places),
              QString::fromUtf8(c.lockFile).isEmpty() ? QString()
                                                      : root + QLatin1Char('/') + QString::fromUtf8(c.lockFile));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PortLockPath,
    ::testing::Values(FolderCase{"AnAdapter", "/dev/ttyUSB0", {"w"}, "0/LCK..ttyUSB0"},
                      FolderCase{"APseudoTerminal", "/dev/pts/5", {"w"}, "0/LCK..pts_5"},
                      FolderCase{"ADeviceOutsideDev", "/srv/line/tty", {"w"}, "0/LCK.._srv_line_tty"},
                      FolderCase{"AMissingFolderIsPassed", "/dev/ttyUSB0", {"-", "w"}, "1/LCK..ttyUSB0"},
                      FolderCase{"AFolderOnlyToBeReadIsPassed", "/dev/ttyUSB0", {"r", "w"}, "1/LCK..ttyUSB0"},
                      FolderCase{"AFolderOnlyToBeReadHoldingTheLockIsTaken", "/dev/ttyUSB0", {"r+", "w"},
                                 "0/LCK..ttyUSB0"},
                      FolderCase{"TheFirstOfTwoItMayWrite", "/dev/ttyUSB0", {"w", "w+"}, "0/LCK..ttyUSB0"},
                      FolderCase{"NoFolderMayHoldIt", "/dev/ttyUSB0", {"-", "r"}, ""}),
    [](const ::testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

} // namespace
