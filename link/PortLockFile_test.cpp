// The lock file that keeps a port from opening, read from a lock folder of the test's own: who holds the
// port, or that the process it names no longer runs and how to remove the file it left. The processes are
// the test's: 4242 runs as "minicom", 4243 runs with no name the system tells, every other has ended.

#include "link/PortLockFile.h"

#include "core/FileSystemCalls.h"
#include "testsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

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
    places.runs = [](qint64 process) { return process == 4242 || process == 4243; };
    places.programName = [](qint64 process) { return process == 4242 ? QStringLiteral("minicom") : QString(); };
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

class PortLockReason : public ::testing::TestWithParam<LockCase>
{
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
    // Where no link leads elsewhere: the path the reason names is this one.
    QString Folder() const { return QFileInfo(dir.path()).canonicalFilePath(); }
    QString LockPath() const { return Folder() + QStringLiteral("/LCK..ttyUSB0"); }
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
        LockCase{"ProcessNumberAfterText", QByteArray("pid 9999\n"), AnotherAccount, NoProcessOfAnother}),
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
