/*
 * Tests FileSave's whole-file saves in a temporary folder: each case first writes "old,list\r\n"
 * to DataList.csv, and a failed or stopped save must leave it byte for byte with no temporary file
 * beside it. Faults come in through FileSystemCalls tables put in place by Override or
 * FailingFileCalls, so one system call can fail, take short writes, refuse O_TMPFILE or kill the
 * process. Several suites run each case both ways a temporary file is made, unnamed until the
 * commit or named from the start, and skip the unnamed way where the folder has no unnamed files.
 * The last tests cover the failure message and the proposed save path.
 */
#include "core/FileSave.h"

#include "core/InPlaceFile.h"

#include "testsupport/CaseNames.h"
#include "testsupport/EditionScope.h"
#include "testsupport/FailingFileCalls.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/RefusedAccess.h"
#include "testsupport/StandardErrorClosed.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// "<missing>" rather than no bytes, so a file that should be there but is not can never pass for
// one saved empty.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The ten bytes every test expects to find unchanged after a failed save; a failed ASSERT here
// only leaves this helper, and the file is closed when `file` goes out of scope.
void WriteOld(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old,list\r\n");
}

// The setuid, setgid and sticky bits are kept too, so an extra bit fails a comparison; 07777
// stands for a path that could not be looked up, a mode no case expects.
mode_t ModeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 07777;
}

// Each test gets its own folder, removed with the fixture, and the old file is in place before the
// test body runs.
class FileSaveTest : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    // Set up after `dir`, which is declared before it, so filePath is asked of a folder already
    // made.
    QString path = dir.filePath(QStringLiteral("DataList.csv"));
    mode_t savedMask = 0;
    // The old file is made with mode 0644 under the pinned umask; the new temporary file starts private.
    void SetUp() override
    {
        savedMask = ::umask(022);
        ASSERT_TRUE(dir.isValid());
        WriteOld(path);
    }
    // Puts the caller's mask back: the mode cases below change it with ::umask, and it is shared
    // by the whole process.
    void TearDown() override { ::umask(savedMask); }
    // Only the target is left in the folder: no temporary file stays behind.
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};

// `why` keeps its marker: a save that succeeds leaves the caller's text alone.
TEST_F(FileSaveTest, ReplacesTheOldFileWhenEverythingWasWritten)
{
    QString why = QStringLiteral("untouched");
    EXPECT_TRUE(FileSave::Save(path, QByteArray("Name,SerialNo\r\nA,1\r\n"), &why));
    EXPECT_EQ(ReadAll(path), QByteArray("Name,SerialNo\r\nA,1\r\n"));
    EXPECT_EQ(why, QStringLiteral("untouched"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

// A small text sits in the file's buffer until the file is closed, where the full disk shows.
TEST_F(FileSaveTest, FullDiskAtTheLastFlushKeepsTheOldFile)
{
    QString why;
    bool saved = true;
    {
        // 100 bytes stay under the 64 KiB buffer, so nothing is written before Commit's Flush;
        // there the limit stops the write, and the reason is the C library's text for EFBIG.
        FileSizeLimit limit(16);
        saved = FileSave::Save(path, QByteArray(100, 'x'), &why);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(why, QStringLiteral("File too large"));
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

// A large text fails in the middle; a writer that does not look at its writes' results is caught.
TEST_F(FileSaveTest, FullDiskInTheMiddleIsCaughtEvenWhenTheWriterIgnoresIt)
{
    QString why;
    bool saved = true;
    {
        // Ten writes of 20000 bytes: the buffer first passes 64 KiB at the fourth, with 80000
        // bytes, which the 40000 limit stops; the six writes after it return -1 at once, and
        // Commit finds the failure though the writer returned true.
        FileSizeLimit limit(40000);
        saved = FileSave::Save(
            path,
            [](QIODevice &device, QString *) {
                for (int i = 0; i < 10; ++i)
                    device.write(QByteArray(20000, 'y'));
                return true;
            },
            &why);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(why, QStringLiteral("File too large"));
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

TEST_F(FileSaveTest, AWriterThatFailsOnItsOwnGivesItsReasonAndKeepsTheOldFile)
{
    QString why;
    // The writer's own reason wins over the device's, and Save cancels the temporary file; the
    // four bytes "half" never left the buffer.
    EXPECT_FALSE(FileSave::Save(
        path,
        [](QIODevice &device, QString *reason) {
            device.write("half");
            *reason = QStringLiteral("the log is not loaded");
            return false;
        },
        &why));
    EXPECT_EQ(why, QStringLiteral("the log is not loaded"));
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

TEST_F(FileSaveTest, AFolderThatDoesNotExistIsRefusedWithAReason)
{
    QString why;
    // "gone" is never made, so there is no folder for the temporary file; only that some reason
    // comes back is checked, not its text.
    const QString missing = dir.filePath(QStringLiteral("gone/DataList.csv"));
    EXPECT_FALSE(FileSave::Save(missing, QByteArray("a"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(FileSaveTest, AWholeFileWrittenInStepsStopsAtTheFirstFailedWrite)
{
    bool committed = true;
    QString reason;
    {
        FileSizeLimit limit(20000);
        FileSave::WholeFile file(path);
        ASSERT_TRUE(file.Open());
        // Write hands its bytes to the system at once: 10000 fit under the limit, the next 30000
        // would bring the file to 40000 and fail, and the small third write is refused only
        // because the failure sticks.
        EXPECT_TRUE(file.Write(QByteArray(10000, 'a')));
        EXPECT_FALSE(file.Write(QByteArray(30000, 'b')));
        EXPECT_FALSE(file.Write(QByteArray(10, 'c'))); // the failure sticks
        // Commit on a failed file cancels it and keeps the first reason.
        committed = file.Commit();
        reason = file.Reason();
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(reason, QStringLiteral("File too large"));
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
}

TEST_F(FileSaveTest, AWholeFileDroppedBeforeItsCommitLeavesTheOldFile)
{
    {
        // Leaving the block runs ~WholeFile, which cancels the temporary file that already holds
        // "new".
        FileSave::WholeFile file(path);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write("new"));
    }
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

// Each system call of a save failed in turn: the old file stays byte for byte, no temporary file is
// left, and the reason is the system's own.
struct CallFault {
    const char *name;
    FailingFileCalls::Call call;
    int error;
    // Handed to FailingFileCalls with the call and the error; the cut-short case gives 19999 of
    // the 20000 bytes the save writes.
    qint64 bytesBeforeFailure;
    // The exact text expected in *why: the C library's message for `error`, or SystemReason(0)'s
    // cut-short text for the case whose error is 0.
    const char *reason;
};

// Google Test prints a parameter through this overload, so a failing case shows its name rather
// than the struct's bytes.
void PrintTo(const CallFault &c, std::ostream *out)
{
    *out << c.name;
}

class FileSaveFaultTest : public FileSaveTest, public ::testing::WithParamInterface<CallFault>
{
};

// Whether the folder's file system makes unnamed files (the save's first choice).
bool UnnamedFilesWork(const QString &folder)
{
    // The file made here never gets a name and vanishes with the close.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST_P(FileSaveFaultTest, KeepsTheOldFileAndGivesTheReason)
{
    const CallFault &c = GetParam();
    // Link is called only when an unnamed file is named at the commit, so that case means nothing
    // where the folder has no unnamed files; the other cases run whichever way this folder's file
    // system takes.
    if (c.call == FailingFileCalls::Call::Link && !UnnamedFilesWork(dir.path()))
        GTEST_SKIP() << "this file system makes no unnamed files";
    QString why;
    bool saved = true;
    int uses = 0;
    {
        FailingFileCalls fault(c.call, c.error, c.bytesBeforeFailure);
        saved = FileSave::Save(path, QByteArray(20000, 'n'), &why);
        uses = fault.Uses();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(why, QString::fromUtf8(c.reason));
    // At least one use shows the failing call was met, so the refusal came from the fault and from
    // nowhere else.
    EXPECT_GE(uses, 1);
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

// One case for each call a save makes, each with 20000 bytes, under the 64 KiB buffer, so the
// writes come at the commit's Flush. ModeCannotBeKept reaches fchmod because the old file is 0644
// and a replacing file starts at 0600.
INSTANTIATE_TEST_SUITE_P(
    EachCall, FileSaveFaultTest,
    ::testing::Values(
        CallFault{"ReadOnlyFolder", FailingFileCalls::Call::Open, EROFS, 0, "Read-only file system"},
        CallFault{"FullDiskAfter100Bytes", FailingFileCalls::Call::Write, ENOSPC, 100, "No space left on device"},
        CallFault{"FullDiskAtOnce", FailingFileCalls::Call::Write, ENOSPC, 0, "No space left on device"},
        CallFault{"WriteStopsShortWithoutAnError", FailingFileCalls::Call::Write, 0, 19999,
                  "the write was cut short (the disk may be full)"},
        CallFault{"SyncFails", FailingFileCalls::Call::Fdatasync, EIO, 0, "Input/output error"},
        CallFault{"CloseFails", FailingFileCalls::Call::Close, EDQUOT, 0, "Disk quota exceeded"},
        CallFault{"RenameFails", FailingFileCalls::Call::Rename, EACCES, 0, "Permission denied"},
        CallFault{"ModeCannotBeKept", FailingFileCalls::Call::Fchmod, EPERM, 0, "Operation not permitted"},
        CallFault{"ReadOnlyFileIsRefused", FailingFileCalls::Call::MayWrite, EACCES, 0, "Permission denied"},
        CallFault{"NamingTheNewFileFails", FailingFileCalls::Call::Link, EMLINK, 0, "Too many links"}),
    [](const ::testing::TestParamInfo<CallFault> &info) { return std::string(info.param.name); });

// A short write is continued from where it stopped: the whole content arrives.
TEST_F(FileSaveTest, AShortWriteIsContinuedUntilEveryByteIsWritten)
{
    // 20000 bytes cycling through the alphabet, so a piece written twice or skipped shows in the
    // comparison.
    QByteArray content;
    for (int i = 0; i < 20000; ++i)
        content += char('a' + i % 26);
    const auto shortWrites = [] {
        // The plain table with only write replaced; the system's write is kept in the capture.
        FileSystemCalls::Table t = FileSystemCalls::System();
        const auto system = t.write;
        // Each call takes at most 7 bytes: 20000 bytes need 2858 writes, 2857 of seven and one of
        // one, and WriteAll must carry on after each.
        t.write = [system](int fd, const void *bytes, size_t count) { return system(fd, bytes, qMin<size_t>(count, 7)); };
        return t;
    };
    QString why;
    {
        FileSystemCalls::Override override(shortWrites());
        EXPECT_TRUE(FileSave::Save(path, content, &why)) << why.toStdString();
    }
    EXPECT_EQ(ReadAll(path), content);
}

TEST_F(FileSaveTest, AWholeFileWhoseSyncFailsKeepsTheOldFile)
{
    bool committed = true;
    QString reason;
    {
        FailingFileCalls fault(FailingFileCalls::Call::Fdatasync, EIO);
        FileSave::WholeFile file(path);
        ASSERT_TRUE(file.Open());
        // The 100000 bytes reach the system at once through Write, so only the commit's fdatasync
        // fails.
        EXPECT_TRUE(file.Write(QByteArray(100000, 'p')));
        committed = file.Commit();
        reason = file.Reason();
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(reason, QStringLiteral("Input/output error"));
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

// The folder's own sync, which makes a new name last, fails: SyncFolder says why; a save keeps its new
// file all the same (the file is whole; only its name might not survive a power cut).
TEST_F(FileSaveTest, AFolderSyncThatFailsGivesTheReasonAndTheSaveStands)
{
    QString why;
    {
        FailingFileCalls fault(FailingFileCalls::Call::Fsync, EIO);
        EXPECT_FALSE(FileSave::SyncFolder(dir.path(), &why));
        // One fsync: SyncFolder opens the folder and syncs it once.
        EXPECT_EQ(fault.Uses(), 1);
    }
    EXPECT_EQ(why, QStringLiteral("Input/output error"));
    why.clear();
    {
        FailingFileCalls fault(FailingFileCalls::Call::Fsync, EIO);
        EXPECT_TRUE(FileSave::Save(path, QByteArray("new,list\r\n"), &why));
        // Exactly one fsync in the whole save, the folder's behind the rename, since the file's
        // own data is synced with fdatasync.
        EXPECT_EQ(fault.Uses(), 1);
    }
    // The folder's failure is kept for FolderSyncFailure and never reaches *why, which stays empty
    // as on any success.
    EXPECT_EQ(why, QString());
    EXPECT_EQ(ReadAll(path), QByteArray("new,list\r\n"));
}

// The two ways a save makes its temporary file: unnamed until the commit, or, on a file system
// without unnamed files, named beside the target from the start.
enum class Way { Unnamed, Named };

// Also the suffix of the test names below.
std::string WayName(Way way)
{
    return way == Way::Unnamed ? "Unnamed" : "Named";
}

void PrintTo(Way way, std::ostream *out)
{
    *out << WayName(way);
}

// For Named every O_TMPFILE open fails with EOPNOTSUPP, which the save takes as "no unnamed files
// here" and falls back on a named temporary file; for Unnamed the plain table.
FileSystemCalls::Table CallsFor(Way way)
{
    FileSystemCalls::Table t = FileSystemCalls::System();
    if (way == Way::Named) {
        const auto system = t.open;
        t.open = [system](const char *path, int flags, mode_t mode) {
            // All of O_TMPFILE's bits are asked because on Linux it includes O_DIRECTORY's bit: a
            // plain O_DIRECTORY open, such as SyncFolder's, still goes to the system.
            if ((flags & O_TMPFILE) == O_TMPFILE) {
                errno = EOPNOTSUPP;
                return -1;
            }
            return system(path, flags, mode);
        };
    }
    return t;
}

struct ModeCase {
    const char *name;
    int oldMode; // -1: no file there before
    mode_t mask;
    // The permission bits expected after the save, compared with ModeOf.
    mode_t expected;
};

void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << c.name;
}

class FileSaveModeTest : public FileSaveTest, public ::testing::WithParamInterface<std::tuple<ModeCase, Way>>
{
};

TEST_P(FileSaveModeTest, KeepsTheOldFilesModeOrGivesTheDefaults)
{
    const auto &[c, way] = GetParam();
    if (way == Way::Unnamed && !UnnamedFilesWork(dir.path()))
        GTEST_SKIP() << "this file system makes no unnamed files";
    // With -1 no file stands there and the save makes a new one at 0666 under the mask; otherwise
    // the old mode is set with chmod, which the mask does not touch.
    if (c.oldMode < 0)
        ASSERT_TRUE(QFile::remove(path));
    else
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.oldMode)), 0);
    ::umask(c.mask);
    QString why;
    {
        FileSystemCalls::Override calls(CallsFor(way));
        ASSERT_TRUE(FileSave::Save(path, QByteArray("new,list\r\n"), &why)) << why.toStdString();
    }
    EXPECT_EQ(ModeOf(path), c.expected);
    EXPECT_EQ(ReadAll(path), QByteArray("new,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

// A replacing file starts at 0600 and gets the old mode through fchmod, which the mask does not
// narrow, so WiderThanTheMask keeps 0666 under 022; a new file is opened 0666 and the mask makes
// it 0644 under 022, 0600 under 077. Seven cases by two ways: fourteen tests named "<case>_<way>".
INSTANTIATE_TEST_SUITE_P(
    Modes, FileSaveModeTest,
    ::testing::Combine(::testing::Values(ModeCase{"PrivateStaysPrivate", 0600, 022, 0600},
                                         ModeCase{"GroupMayRead", 0640, 022, 0640},
                                         ModeCase{"Executable", 0755, 022, 0755},
                                         ModeCase{"WiderThanTheMask", 0666, 022, 0666},
                                         ModeCase{"OwnerOnlyUnderAnOpenMask", 0600, 0, 0600},
                                         ModeCase{"NewFileTakesTheMask", -1, 022, 0644},
                                         ModeCase{"NewFileUnderAStrictMask", -1, 077, 0600}),
                       ::testing::Values(Way::Unnamed, Way::Named)),
    [](const ::testing::TestParamInfo<std::tuple<ModeCase, Way>> &info) {
        return std::string(std::get<0>(info.param).name) + "_" + WayName(std::get<1>(info.param));
    });

// A file the account may not write is refused, whatever the folder allows. File modes bind only a
// normal account: for root the system's refusal is played (RefusedAccess), and must have been met.
TEST_F(FileSaveTest, AFileMadeReadOnlyIsRefusedWithTheSystemsReason)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    std::optional<RefusedAccess> asRoot;
    if (::geteuid() == 0)
        asRoot.emplace(RefusedAccess::Kind::ReadOnly, path);
    QString why;
    EXPECT_FALSE(FileSave::Save(path, QByteArray("new,list\r\n"), &why));
    // Refusals above zero shows the played refusal was the one met, so a run as root goes down the
    // same path.
    if (asRoot) {
        EXPECT_GT(asRoot->Refusals(), 0);
    }
    EXPECT_EQ(why, QStringLiteral("Permission denied"));
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    // Still 0444: nothing on the way to the refusal changes the old file's mode.
    EXPECT_EQ(ModeOf(path), mode_t(0444));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

TEST_F(FileSaveTest, AFolderInThePlaceOfTheFileIsRefused)
{
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DataList.csv")));
    QString why;
    // Create finds a folder at the target before opening anything and gives EISDIR's text.
    EXPECT_FALSE(FileSave::Save(path, QByteArray("new"), &why));
    EXPECT_EQ(why, QStringLiteral("Is a directory"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// The path is a symbolic link: the file it leads to is replaced, the link stays a link to it.
class FileSaveLinkTest : public FileSaveTest, public ::testing::WithParamInterface<Way>
{
  protected:
    QString Folder(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // The link's own text, not followed; "<no link>" where readlink fails, as on a plain file.
    static QByteArray LinkTarget(const QString &link)
    {
        QByteArray to(4096, '\0');
        const ssize_t n = ::readlink(QFile::encodeName(link).constData(), to.data(), size_t(to.size()));
        return n < 0 ? QByteArray("<no link>") : to.left(n);
    }
    void SetUp() override
    {
        FileSaveTest::SetUp();
        if (GetParam() == Way::Unnamed && !UnnamedFilesWork(dir.path()))
            GTEST_SKIP() << "this file system makes no unnamed files";
        // The old plain file is removed so each case can put a link or a second name in its place.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("disk2/exports")));
    }
    // The way's table applies only while this one save runs.
    bool SaveNew(QString *why)
    {
        FileSystemCalls::Override calls(CallsFor(GetParam()));
        return FileSave::Save(path, QByteArray("new,list\r\n"), why);
    }
};

TEST_P(FileSaveLinkTest, TheLinksTargetIsWrittenAndTheLinkStays)
{
    const QString real = Folder("disk2/exports/Real.csv");
    WriteOld(real);
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
    // A relative link: FindTarget resolves it against the folder the link is in.
    ASSERT_EQ(::symlink("disk2/exports/Real.csv", QFile::encodeName(path).constData()), 0);
    QString why;
    ASSERT_TRUE(SaveNew(&why)) << why.toStdString();
    EXPECT_EQ(LinkTarget(path), QByteArray("disk2/exports/Real.csv"));
    EXPECT_EQ(ReadAll(real), QByteArray("new,list\r\n"));
    // 0600 kept: the new file takes the replaced file's mode, not the mask's 0644.
    EXPECT_EQ(ModeOf(real), mode_t(0600));
    // QDir::System lists links too; the temporary file was made beside Real.csv, and none is left
    // there.
    EXPECT_EQ(QDir(Folder("disk2/exports")).entryList(QDir::Files | QDir::System), QStringList{"Real.csv"});
    // The link is still the only entry of the top folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"DataList.csv"});
}

TEST_P(FileSaveLinkTest, AChainOfLinksLeadsToTheLastOne)
{
    const QString real = Folder("disk2/exports/Real.csv");
    WriteOld(real);
    // Two hops: the absolute link in dir leads to disk2/Middle.csv, whose relative
    // "exports/Real.csv" is taken from disk2.
    ASSERT_EQ(::symlink("exports/Real.csv", QFile::encodeName(Folder("disk2/Middle.csv")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(Folder("disk2/Middle.csv")).constData(), QFile::encodeName(path).constData()),
              0);
    QString why;
    ASSERT_TRUE(SaveNew(&why)) << why.toStdString();
    EXPECT_EQ(LinkTarget(Folder("disk2/Middle.csv")), QByteArray("exports/Real.csv"));
    EXPECT_EQ(ReadAll(real), QByteArray("new,list\r\n"));
}

TEST_P(FileSaveLinkTest, ALinkToNothingYetMakesTheFileItNames)
{
    // What the link names does not exist: FindTarget's lstat finds nothing and the save makes that
    // file, the link left as it was.
    ASSERT_EQ(::symlink("disk2/exports/Later.csv", QFile::encodeName(path).constData()), 0);
    QString why;
    ASSERT_TRUE(SaveNew(&why)) << why.toStdString();
    EXPECT_EQ(LinkTarget(path), QByteArray("disk2/exports/Later.csv"));
    EXPECT_EQ(ReadAll(Folder("disk2/exports/Later.csv")), QByteArray("new,list\r\n"));
}

// A link another account made in a shared folder would lead this account's save into its own file
// elsewhere: refused, nothing written on either side.
TEST_P(FileSaveLinkTest, ALinkAnotherAccountMadeIsNotFollowed)
{
    const QString real = Folder("disk2/exports/Real.csv");
    WriteOld(real);
    ASSERT_EQ(::symlink("disk2/exports/Real.csv", QFile::encodeName(path).constData()), 0);
    // The refusal comes in FindTarget before anything is opened, so no temporary file appears in
    // either folder.
    const FileSystemCalls::Table t = AsMadeByAnotherAccount(CallsFor(GetParam()), path);
    QString why;
    {
        FileSystemCalls::Override calls(t);
        EXPECT_FALSE(FileSave::Save(path, QByteArray("new,list\r\n"), &why));
    }
    // The text of ForeignLinkMessage in the default edition.
    EXPECT_EQ(why, QStringLiteral("it is a link another account made, so it was not followed"));
    EXPECT_EQ(LinkTarget(path), QByteArray("disk2/exports/Real.csv"));
    EXPECT_EQ(ReadAll(real), QByteArray("old,list\r\n"));
    EXPECT_EQ(QDir(Folder("disk2/exports")).entryList(QDir::Files | QDir::System), QStringList{"Real.csv"});
}

// A second name (a hard link) keeps the old content: the save replaces the name it was given only.
TEST_P(FileSaveLinkTest, ASecondNameKeepsTheOldContent)
{
    const QString other = Folder("disk2/exports/Other.csv");
    WriteOld(other);
    // Both names are the same file until the rename gives DataList.csv a new one; a save, unlike a
    // file of the program's own, does not refuse a file of two names.
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    QString why;
    ASSERT_TRUE(SaveNew(&why)) << why.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("new,list\r\n"));
    EXPECT_EQ(ReadAll(other), QByteArray("old,list\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Ways, FileSaveLinkTest, ::testing::Values(Way::Unnamed, Way::Named),
                         [](const ::testing::TestParamInfo<Way> &info) { return WayName(info.param); });

// Standard error closed when the program started: the file a save opens would take descriptor 2, and a
// warning printed meanwhile would land at the start of the saved file. Neither a save's temporary file
// nor an image kept open for its blocks takes 0 to 2.
class SaveWithoutStandardError : public FileSaveTest,
                                 public ::testing::WithParamInterface<std::tuple<bool, Way>>
{
  protected:
    void SetUp() override
    {
        FileSaveTest::SetUp();
        if (std::get<1>(GetParam()) == Way::Unnamed && !UnnamedFilesWork(dir.path()))
            GTEST_SKIP() << "this file system makes no unnamed files";
    }
};

TEST_P(SaveWithoutStandardError, AWarningPrintedDuringTheSaveStaysOutOfTheFile)
{
    const auto [inPlace, way] = GetParam();
    // The test shows nothing unless descriptor 2 really is closed, so that is asserted first.
    StandardErrorClosed closed;
    ASSERT_TRUE(closed.Closed());
    FileSystemCalls::Override calls(CallsFor(way));
    QString why;
    if (!inPlace) {
        ASSERT_TRUE(FileSave::Save(
            path,
            [](QIODevice &device, QString *) {
                device.write("Name,");
                // A warning while the save's temporary file is open.
                StandardErrorClosed::Warn();
                // 10 is the length of "SerialNo\r\n"; a short write makes the writer answer false.
                return device.write("SerialNo\r\n") == 10;
            },
            &why))
            << why.toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray("Name,SerialNo\r\n"));
        return;
    }
    FileSave::InPlaceFile image;
    // Eight 0xFF bytes; "EP,R" then goes over bytes 2 to 5 while the file stays open, so the
    // expected eight bytes are two 0xFF, the four letters and two 0xFF, with no warning text in
    // them.
    ASSERT_TRUE(image.Create(path, QByteArray(8, char(0xFF))));
    StandardErrorClosed::Warn();
    EXPECT_TRUE(image.WriteAt(2, "EP,R"));
    StandardErrorClosed::Warn();
    EXPECT_TRUE(image.Close()) << image.Reason().toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("\xFF\xFF") + "EP,R" + "\xFF\xFF");
}

// Four tests: "Save_" or "ImageKeptOpen_" followed by the way.
INSTANTIATE_TEST_SUITE_P(Files, SaveWithoutStandardError,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Way::Unnamed, Way::Named)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Way>> &info) {
                             return std::string(std::get<0>(info.param) ? "ImageKeptOpen" : "Save") + "_" +
                                    WayName(std::get<1>(info.param));
                         });

// The program killed at one system call of a save (SIGKILL, no clean-up): the old file stays whole;
// an unnamed temporary file vanishes with the process; one that had a name is removed by the next save
// of the same file, and no other file of the folder, however like it its name, is touched.
enum class Stop { Write, Fdatasync, Fchmod, Link, Close, Rename };

struct StopCase {
    const char *name;
    Stop at;
    Way way;
    int leftovers; // files the killed save left beside the target
};

// The call named by `at` raises SIGKILL inside itself, so the process dies there with no
// destructor or Cancel run; the comma expression only gives each lambda its return type.
FileSystemCalls::Table KilledAt(Stop at, Way way)
{
    FileSystemCalls::Table t = CallsFor(way);
    const auto die = [] { ::raise(SIGKILL); };
    switch (at) {
    case Stop::Write:
        t.write = [die](int, const void *, size_t) -> ssize_t { return die(), -1; };
        break;
    case Stop::Fdatasync:
        t.fdatasync = [die](int) { return die(), -1; };
        break;
    case Stop::Fchmod:
        t.fchmod = [die](int, mode_t) { return die(), -1; };
        break;
    case Stop::Link:
        t.link = [die](const char *, const char *) { return die(), -1; };
        break;
    case Stop::Close:
        t.close = [die](int) { return die(), -1; };
        break;
    case Stop::Rename:
        t.rename = [die](const char *, const char *) { return die(), -1; };
        break;
    }
    return t;
}

void PrintTo(const StopCase &c, std::ostream *out)
{
    *out << c.name;
}

class FileSaveStopTest : public FileSaveTest, public ::testing::WithParamInterface<StopCase>
{
  protected:
    // Hidden and System too, so links and dot files count; sorted by name so the lists before and
    // after compare item by item.
    QStringList AllEntries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }
};

TEST_P(FileSaveStopTest, LeavesNothingBehindForLong)
{
    const StopCase &c = GetParam();
    if (c.way == Way::Unnamed && !UnnamedFilesWork(dir.path()))
        GTEST_SKIP() << "this file system makes no unnamed files";
    // The user's own files, named like a save's temporary file or a part of it.
    const QStringList mine{"DataList.csv.bak",
                           "DataList.csv.k3j9x2.tmp",
                           "DataList.csv.vq3500-save",
                           "DataList.csv.abc12.vq3500-save",
                           "DataList.csv.ABC123.vq3500-save",
                           "DataList.csv.abc123.vq3500-save.old",
                           "DataList.csv.hardln.vq3500-save",
                           "DataList.csv.symlnk.vq3500-save",
                           "Keep.txt",
                           "Other.csv.abc123.vq3500-save"};
    // Each name misses the temporary-name pattern one way: another suffix, no token, a
    // five-character or upper-case token, text after the suffix, another target; "hardln" and
    // "symlnk" match it but are a second name of Keep.txt and a link, which RemoveWhenLeftOver
    // leaves. Those two are made below, so reading them gives Keep.txt's old content too.
    for (const QString &name : mine) {
        if (!name.contains("lnk") && !name.contains("hardln"))
            WriteOld(dir.filePath(name));
    }
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("Keep.txt")).constData(),
                     QFile::encodeName(dir.filePath("DataList.csv.hardln.vq3500-save")).constData()),
              0);
    ASSERT_EQ(::symlink("Keep.txt", QFile::encodeName(dir.filePath("DataList.csv.symlnk.vq3500-save")).constData()), 0);
    // Taken once all the user's files exist, so the later comparison covers every one of them.
    const QStringList before = AllEntries();

    // EXPECT_EXIT runs the block in a child process that must die by SIGKILL at the chosen call;
    // std::_Exit(0) is reached only if no stop was met, which fails the expectation.
    EXPECT_EXIT(
        {
            FileSystemCalls::Override calls(KilledAt(c.at, c.way));
            FileSave::Save(path, QByteArray(100000, 'n'), nullptr);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    // The folder grows by exactly the files the killed save left.
    EXPECT_EQ(AllEntries().size(), before.size() + c.leftovers);

    QString why;
    {
        FileSystemCalls::Override calls(CallsFor(c.way));
        // This save's Create runs RemoveLeftovers; the killed process's lock ended with it, so its
        // temporary file can be locked and removed.
        ASSERT_TRUE(FileSave::Save(path, QByteArray("new,list\r\n"), &why)) << why.toStdString();
    }
    EXPECT_EQ(ReadAll(path), QByteArray("new,list\r\n"));
    EXPECT_EQ(AllEntries(), before);
    for (const QString &name : mine)
        EXPECT_EQ(ReadAll(dir.filePath(name)), QByteArray("old,list\r\n")) << name.toStdString();
}

// An unnamed file is named through link before the close, so a kill at close or rename leaves one
// and a kill earlier, or inside link, leaves none; a named file exists from OpenNamed on, so each
// named stop leaves one, and the named way never calls link. Fchmod is met because 0644 differs
// from the new file's 0600; Write because 100000 bytes pass the 64 KiB buffer.
INSTANTIATE_TEST_SUITE_P(
    Stops, FileSaveStopTest,
    ::testing::Values(StopCase{"UnnamedAtWrite", Stop::Write, Way::Unnamed, 0},
                      StopCase{"UnnamedAtSync", Stop::Fdatasync, Way::Unnamed, 0},
                      StopCase{"UnnamedAtMode", Stop::Fchmod, Way::Unnamed, 0},
                      StopCase{"UnnamedAtNaming", Stop::Link, Way::Unnamed, 0},
                      StopCase{"UnnamedAtClose", Stop::Close, Way::Unnamed, 1},
                      StopCase{"UnnamedAtRename", Stop::Rename, Way::Unnamed, 1},
                      StopCase{"NamedAtMode", Stop::Fchmod, Way::Named, 1},
                      StopCase{"NamedAtWrite", Stop::Write, Way::Named, 1},
                      StopCase{"NamedAtSync", Stop::Fdatasync, Way::Named, 1},
                      StopCase{"NamedAtClose", Stop::Close, Way::Named, 1},
                      StopCase{"NamedAtRename", Stop::Rename, Way::Named, 1}),
    [](const ::testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

// A save still writing its named temporary file is not taken for a stopped one by another save of the
// same file meanwhile; both finish, the later commit wins.
TEST_F(FileSaveTest, ASaveUnderWayIsNotTakenForALeftover)
{
    // The table covers both saves, so each makes a named temporary file that Entries can see.
    FileSystemCalls::Override calls(CallsFor(Way::Named));
    FileSave::WholeFile first(path);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(first.Write("first\r\n"));
    // Write hands "first\r\n" to the system at once: the target plus the first save's temporary
    // file.
    ASSERT_EQ(Entries().size(), 2);
    QString why;
    // The second save's clean-up finds the first one's file but cannot take the exclusive lock the
    // first holds on it, so leaves it.
    ASSERT_TRUE(FileSave::Save(path, QByteArray("second\r\n"), &why)) << why.toStdString();
    // Still two: the second save's temporary file was renamed onto the target.
    EXPECT_EQ(Entries().size(), 2);
    EXPECT_EQ(ReadAll(path), QByteArray("second\r\n"));
    // The first commit comes last and wins.
    EXPECT_TRUE(first.Commit()) << first.Reason().toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("first\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

// Another save of the same file that runs between the first one's close and its rename finds the
// first one's temporary file still marked as written: it is kept and renamed into place.
TEST_F(FileSaveTest, ASaveBetweenAnothersCloseAndRenameLeavesItsFileAlone)
{
    FileSystemCalls::Table t = CallsFor(Way::Named);
    const auto system = t.close;
    bool nested = false;
    QString secondWhy;
    bool secondSaved = false;
    // The nested save runs after the first close through the table, which is Commit's close of the
    // first save's temporary file, before its rename; `nested` keeps the inner save's own close
    // from starting a third.
    t.close = [&, system](int fd) {
        const int result = system(fd);
        if (!nested) {
            nested = true;
            // The first save's lock lives on its second descriptor, so it still holds after this
            // close, and the inner clean-up leaves the file alone.
            secondSaved = FileSave::Save(path, QByteArray("second\r\n"), &secondWhy);
        }
        return result;
    };
    FileSystemCalls::Override calls(t);
    QString why;
    EXPECT_TRUE(FileSave::Save(path, QByteArray("first\r\n"), &why)) << why.toStdString();
    EXPECT_TRUE(secondSaved) << secondWhy.toStdString();
    // The outer rename comes after the inner save, so "first" ends in place.
    EXPECT_EQ(ReadAll(path), QByteArray("first\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

// The file and the reason; that a file of that name is unchanged only where one is there (a save that
// fails leaves it as it was, and leaves nothing where there was none).
TEST(FileSaveText, NamesTheFileAndTheReasonAndAnOldFileOnlyWhereThereIsOneInBothEditions)
{
    QTemporaryDir dir;
    const QString none = dir.filePath(QStringLiteral("DataList.csv"));
    // Station.csv exists, empty; DataList.csv does not.
    const QString old = dir.filePath(QStringLiteral("Station.csv"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString why = QStringLiteral("Permission denied");
    EXPECT_EQ(FileSave::FailureText(none, why),
              none + QStringLiteral(" could not be written: Permission denied"));
    // With an old file there, the sentence that it is unchanged follows after a CRLF.
    EXPECT_EQ(FileSave::FailureText(old, why),
              old + QStringLiteral(" could not be written: Permission denied\r\n"
                                   "A file of that name that was there before is unchanged."));
    // From here on the Japanese edition: the same two forms in its wording.
    EditionScope japanese(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(FileSave::FailureText(none, why),
              none + QStringLiteral(" を書き込めませんでした: Permission denied"));
    EXPECT_EQ(FileSave::FailureText(old, why),
              old + QStringLiteral(" を書き込めませんでした: Permission denied\r\n"
                                   "同じ名前の既存のファイルは変更されていません。"));
}

struct ProposedCase {
    const char *last;
    const char *workFolder;
    const char *defaultName;
    const char *expected;
};

class ProposedPathTest : public ::testing::TestWithParam<ProposedCase>
{
};

TEST_P(ProposedPathTest, Proposes)
{
    const ProposedCase &c = GetParam();
    EXPECT_EQ(FileSave::ProposedPath(QString::fromUtf8(c.last), QString::fromUtf8(c.workFolder),
                                     QString::fromUtf8(c.defaultName)),
              QString::fromUtf8(c.expected));
}

// The extension is the default name's suffix: "/out/graph.bmp" ends in "bmp", not "csv", so its
// last three characters become "csv"; "Log.CSV" matches without case and stays. With no last path
// the default name goes into the work folder, QDir::filePath giving "/DataList.csv" under "/" and
// one slash under "/work/".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProposedPathTest,
    ::testing::Values(ProposedCase{"", "/work", "DataList.csv", "/work/DataList.csv"},
                      ProposedCase{"", "/", "DataList.csv", "/DataList.csv"},
                      ProposedCase{"", "/work/", "Sample.csv", "/work/Sample.csv"},
                      ProposedCase{"/out/graph.bmp", "/work", "DataList.csv", "/out/graph.csv"},
                      ProposedCase{"/out/Log.CSV", "/work", "Sample.csv", "/out/Log.CSV"},
                      ProposedCase{"/out/Log.txt", "/work", "Sample.csv", "/out/Log.csv"},
                      ProposedCase{"/out/Log.csv", "/work", "Sample.bmp", "/out/Log.bmp"},
                      ProposedCase{"/out/Pic.BMP", "/work", "Sample.bmp", "/out/Pic.BMP"}),
    [](const ::testing::TestParamInfo<ProposedCase> &info) {
        // The text "<last> in <folder> proposes <expected>", with "nothing chosen" for an empty
        // last path and "root" for "/", goes to CaseNames::Of for each case's name.
        return CaseNames::Of(QStringLiteral("%1 in %2 proposes %3").arg(*info.param.last ? QLatin1String(info.param.last) : QLatin1String("nothing chosen"), QLatin1String(info.param.workFolder) == QLatin1String("/") ? QLatin1String("root") : QLatin1String(info.param.workFolder), QLatin1String(info.param.expected)));
    });

} // namespace
