#include "core/DatabaseLock.h"

#include "core/FileSystemCalls.h"
#include "testsupport/StandardErrorClosed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray Content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(DatabaseLock, PathIsTheDatabasePathWithItsExtensionReplaced)
{
    EXPECT_EQ(DatabaseLock::PathFor("/data/VQ3500.mdb"), "/data/VQ3500.LCK");
    EXPECT_EQ(DatabaseLock::PathFor("C:/x/VQ3500.mdb"), "C:/x/VQ3500.LCK");
}

TEST(DatabaseLock, TakenWrittenAndDeletedOnRelease)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    DatabaseLock lock;
    const DatabaseLock::Attempt a = lock.Take(path, "PC-7", "OPERATOR1");
    EXPECT_EQ(a.outcome, DatabaseLock::Outcome::Taken);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(Content(path), "PC-7\r\nOPERATOR1\r\n");
    lock.Release();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(lock.IsHeld());
}

// The lock file stays open while the program runs: with standard error closed at the start it must
// not take descriptor 2, or every warning printed later would land in it.
TEST(DatabaseLock, AWarningPrintedWhileItIsHeldStaysOutOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    DatabaseLock lock;
    {
        StandardErrorClosed closed;
        ASSERT_TRUE(closed.Closed());
        ASSERT_EQ(lock.Take(path, "PC-7", "OPERATOR1").outcome, DatabaseLock::Outcome::Taken);
        StandardErrorClosed::Warn();
    }
    EXPECT_EQ(Content(path), "PC-7\r\nOPERATOR1\r\n");
}

TEST(DatabaseLock, RunningHolderBlocksAndKeepsItsNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    DatabaseLock first;
    ASSERT_EQ(first.Take(path, "PC-7", "OPERATOR1").outcome, DatabaseLock::Outcome::Taken);

    DatabaseLock second;
    const DatabaseLock::Attempt a = second.Take(path, "PC-9", "OTHER");
    EXPECT_EQ(a.outcome, DatabaseLock::Outcome::HeldByOther);
    EXPECT_EQ(a.holderComputer, "PC-7");
    EXPECT_EQ(a.holderUser, "OPERATOR1");
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(Content(path), "PC-7\r\nOPERATOR1\r\n");

    // Once the holder is gone the next copy gets the lock.
    first.Release();
    EXPECT_EQ(second.Take(path, "PC-9", "OTHER").outcome, DatabaseLock::Outcome::Taken);
}

TEST(DatabaseLock, FileLeftBehindByACrashDoesNotBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    {
        DatabaseLock crashed;
        ASSERT_EQ(crashed.Take(path, "PC-1", "GONE").outcome, DatabaseLock::Outcome::Taken);
    } // dropped without release: the file stays, unlocked
    ASSERT_TRUE(QFile::exists(path));

    DatabaseLock next;
    EXPECT_EQ(next.Take(path, "PC-2", "ME").outcome, DatabaseLock::Outcome::Taken);
    EXPECT_EQ(Content(path), "PC-2\r\nME\r\n");
}

TEST(DatabaseLock, UnusableLockFileGivesNoLockAndSaysWhy)
{
    QTemporaryDir dir;
    {
        // Folder missing: neither lockable nor readable.
        DatabaseLock lock;
        const DatabaseLock::Attempt a = lock.Take(dir.filePath("missing/VQ3500.LCK"), "PC", "U");
        EXPECT_EQ(a.outcome, DatabaseLock::Outcome::Failed);
        EXPECT_EQ(a.failure, "No such file or directory");
        EXPECT_FALSE(lock.IsHeld());
    }
    {
        // Held, but the holder's file does not name two lines.
        const QString path = dir.filePath("VQ3500.LCK");
        DatabaseLock holder;
        ASSERT_EQ(holder.Take(path, "PC", "U").outcome, DatabaseLock::Outcome::Taken);
        Put(path, "only one line\r\n");
        DatabaseLock other;
        const DatabaseLock::Attempt a = other.Take(path, "PC2", "U2");
        EXPECT_EQ(a.outcome, DatabaseLock::Outcome::Failed);
        EXPECT_EQ(a.failure, "a running copy holds it, but the file does not name its computer and user");
    }
}

// The lock file as an account that did not write it meets it: this account can neither write it nor,
// unless asked to, read or remove it. Files this account makes itself behave as usual.
class ForeignLockFile : public DatabaseLock
{
  public:
    explicit ForeignLockFile(QString path) : m_foreign(std::move(path)) {}
    bool readable = true;
    bool removable = true;
    int removals = 0;

  protected:
    bool OpenFile(QFile &file, QIODevice::OpenMode mode, QString *why) override
    {
        if (file.fileName() == m_foreign && ((mode & QIODevice::WriteOnly) || !readable)) {
            *why = QStringLiteral("Permission denied");
            return false;
        }
        return DatabaseLock::OpenFile(file, mode, why);
    }
    bool RemoveFile(QFile &file, QString *why) override
    {
        if (file.fileName() != m_foreign)
            return DatabaseLock::RemoveFile(file, why);
        if (!removable) {
            *why = QStringLiteral("Operation not permitted");
            return false;
        }
        ++removals;
        m_foreign.clear(); // the file made in its place is this account's own
        return DatabaseLock::RemoveFile(file, why);
    }

  private:
    QString m_foreign;
};

struct ForeignCase {
    const char *name;
    bool heldByARunningCopy;
    bool readable;
    bool removable;
    DatabaseLock::Outcome outcome;
    const char *failure;
    const char *content; // the lock file afterwards
};

void PrintTo(const ForeignCase &c, std::ostream *out)
{
    *out << c.name;
}

class ForeignLock : public ::testing::TestWithParam<ForeignCase>
{
};

TEST_P(ForeignLock, AStaleFileIsTakenOverWhoeverWroteItAndAHeldOneIsNot)
{
    const ForeignCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    DatabaseLock running;
    if (c.heldByARunningCopy)
        ASSERT_EQ(running.Take(path, "otherhost", "root").outcome, DatabaseLock::Outcome::Taken);
    else
        Put(path, "otherhost\r\nroot\r\n"); // left by a copy that ended without cleaning up

    ForeignLockFile lock(path);
    lock.readable = c.readable;
    lock.removable = c.removable;
    const DatabaseLock::Attempt a = lock.Take(path, "PC-2", "ME");
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.failure, c.failure);
    EXPECT_EQ(lock.IsHeld(), c.outcome == DatabaseLock::Outcome::Taken);
    EXPECT_EQ(Content(path), c.content);
    if (c.outcome == DatabaseLock::Outcome::HeldByOther) {
        EXPECT_EQ(a.holderComputer, "otherhost");
        EXPECT_EQ(a.holderUser, "root");
    }
    if (c.outcome == DatabaseLock::Outcome::Taken) {
        EXPECT_EQ(lock.removals, 1);
        lock.Release();
        EXPECT_FALSE(QFile::exists(path));
    }
}

using Outcome = DatabaseLock::Outcome;
INSTANTIATE_TEST_SUITE_P(
    Files, ForeignLock,
    ::testing::Values(
        ForeignCase{"StaleIsTakenOver", false, true, true, Outcome::Taken, "", "PC-2\r\nME\r\n"},
        ForeignCase{"HeldBlocks", true, true, true, Outcome::HeldByOther, "", "otherhost\r\nroot\r\n"},
        ForeignCase{"StaleButNotRemovable", false, true, false, Outcome::Failed, "Operation not permitted",
                    "otherhost\r\nroot\r\n"},
        ForeignCase{"NotEvenReadable", false, false, true, Outcome::Failed, "Permission denied",
                    "otherhost\r\nroot\r\n"}),
    [](const ::testing::TestParamInfo<ForeignCase> &info) { return std::string(info.param.name); });

// Whether another copy could lock the folder now (it could not while this copy has the folder's turn).
bool FolderIsFree(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// A foreign lock file whose every look and removal notes whether another copy could have stepped in.
class WatchedLockFile : public ForeignLockFile
{
  public:
    WatchedLockFile(const QString &path, QString folder) : ForeignLockFile(path), m_folder(std::move(folder)) {}
    QStringList steps; // "open" or "remove", each with "free" or "busy"

  protected:
    bool OpenFile(QFile &file, QIODevice::OpenMode mode, QString *why) override
    {
        steps << QStringLiteral("open ") + (FolderIsFree(m_folder) ? "free" : "busy");
        return ForeignLockFile::OpenFile(file, mode, why);
    }
    bool RemoveFile(QFile &file, QString *why) override
    {
        steps << QStringLiteral("remove ") + (FolderIsFree(m_folder) ? "free" : "busy");
        return ForeignLockFile::RemoveFile(file, why);
    }

  private:
    QString m_folder;
};

// Two copies starting at once on a stale file: the one that takes it over looks at, removes and makes
// the file while no other copy can, so the other finds the new file held and never removes it too;
// the release removes the file with the same care.
TEST(DatabaseLock, CopiesLookAtTakeOverAndRemoveTheFileOneAtATime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    Put(path, "otherhost\r\nroot\r\n");
    WatchedLockFile lock(path, dir.path());
    ASSERT_EQ(lock.Take(path, "PC-2", "ME").outcome, DatabaseLock::Outcome::Taken);
    // Open for writing (refused), open to probe, remove the stale file, make this copy's own.
    EXPECT_EQ(lock.steps, (QStringList{"open busy", "open busy", "remove busy", "open busy"}));
    EXPECT_TRUE(FolderIsFree(dir.path())) << "the folder's turn ends with the take";
    lock.steps.clear();
    lock.Release();
    EXPECT_EQ(lock.steps, (QStringList{"remove busy"}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(FolderIsFree(dir.path()));
}

// The file modes of a stale lock file and of its folder, set as a user would, and played as the system
// plays them for any account but root: a file of mode 0444 is not opened for writing (until it is
// removed and made anew), and nothing is removed from a folder of mode 0555.
class LockModes
{
  public:
    LockModes(const QString &folder, const QString &file)
        : m_file(QFile::encodeName(file)), m_override(Table(QFile::encodeName(folder)))
    {
    }
    bool fileReadOnly = false;
    bool folderReadOnly = false;
    // How many calls the modes refused: a test sees that they were met.
    int refusals = 0;

  private:
    FileSystemCalls::Table Table(const QByteArray &folder)
    {
        FileSystemCalls::Table t = FileSystemCalls::System();
        const FileSystemCalls::Table system = FileSystemCalls::System();
        t.open = [this, system](const char *path, int flags, mode_t mode) {
            if (fileReadOnly && m_file == path && (flags & O_ACCMODE) != O_RDONLY)
                return Refused();
            return system.open(path, flags, mode);
        };
        t.unlink = [this, system, folder](const char *path) {
            if (folderReadOnly && QByteArray(path).startsWith(folder + '/'))
                return Refused();
            const int removed = system.unlink(path);
            if (removed == 0 && m_file == path)
                fileReadOnly = false; // a file made anew in its place is the program's own
            return removed;
        };
        return t;
    }
    int Refused()
    {
        ++refusals;
        errno = EACCES;
        return -1;
    }

    QByteArray m_file;
    FileSystemCalls::Override m_override;
};

TEST(DatabaseLock, AStaleReadOnlyFileIsReplacedAndAReadOnlyFolderSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    Put(path, "otherhost\r\nroot\r\n");
    {
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        LockModes modes(dir.path(), path);
        modes.fileReadOnly = true;
        DatabaseLock lock;
        EXPECT_EQ(lock.Take(path, "PC-2", "ME").outcome, DatabaseLock::Outcome::Taken);
        EXPECT_EQ(Content(path), "PC-2\r\nME\r\n");
        EXPECT_EQ(modes.refusals, 1) << "the stale file was opened for writing once, and refused";
    } // dropped: the file stays, unlocked
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    LockModes modes(dir.path(), path);
    modes.fileReadOnly = true;
    modes.folderReadOnly = true;
    DatabaseLock lock;
    const DatabaseLock::Attempt a = lock.Take(path, "PC-3", "YOU");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(a.outcome, DatabaseLock::Outcome::Failed);
    EXPECT_EQ(a.failure, "Permission denied");
    EXPECT_EQ(Content(path), "PC-2\r\nME\r\n");
    EXPECT_EQ(modes.refusals, 2) << "the open for writing, then the removal";
}

// What may stand in the lock file's place besides a plain file of its own: each is refused with a
// reason, nothing is written or removed, and the file a link leads to keeps its content.
struct InPlaceCase {
    const char *name;
    const char *failure;
};

void PrintTo(const InPlaceCase &c, std::ostream *out)
{
    *out << c.name;
}

// A folder with a store and a lock file's name, and what may be put in the lock file's place.
class LockFolder : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    QString lockPath = dir.filePath("VQ3500.LCK");
    QString storePath = dir.filePath("VQ3500.mdb");
    QByteArray Native(const QString &path) const { return QFile::encodeName(path); }
    // Puts the case's thing in the lock file's place.
    void Place(const std::string &kind)
    {
        Put(storePath, "SQLite format 3 and every log"); // the store a link leads to
        const QByteArray lock = Native(lockPath);
        int made = -1;
        if (kind == "SymbolicLinkToTheStore")
            made = ::symlink("VQ3500.mdb", lock.constData());
        else if (kind == "SymbolicLinkToNothingYet")
            made = ::symlink("Elsewhere.txt", lock.constData());
        else if (kind == "HardLinkToTheStore")
            made = ::link(Native(storePath).constData(), lock.constData());
        else if (kind == "Folder")
            made = QDir(dir.path()).mkpath("VQ3500.LCK/inside") ? 0 : -1;
        else if (kind == "NamedPipe")
            made = ::mkfifo(lock.constData(), 0600);
        ASSERT_EQ(made, 0) << kind;
    }
};

class LockFileInPlace : public LockFolder, public ::testing::WithParamInterface<InPlaceCase>
{
};

TEST_P(LockFileInPlace, IsRefusedAndLeftAsItWas)
{
    const InPlaceCase &c = GetParam();
    Place(c.name);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    DatabaseLock lock;
    const DatabaseLock::Attempt a = lock.Take(lockPath, "PC-7", "OPERATOR1");
    EXPECT_EQ(a.outcome, DatabaseLock::Outcome::Failed);
    EXPECT_EQ(a.failure, c.failure);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(Content(storePath), QByteArray("SQLite format 3 and every log"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
    lock.Release();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
}

INSTANTIATE_TEST_SUITE_P(
    Things, LockFileInPlace,
    ::testing::Values(
        InPlaceCase{"SymbolicLinkToTheStore", "it is a symbolic link; the file it names was left as it was"},
        InPlaceCase{"SymbolicLinkToNothingYet", "it is a symbolic link; the file it names was left as it was"},
        InPlaceCase{"HardLinkToTheStore", "it has a second name (a hard link); the file was left as it was"},
        InPlaceCase{"Folder", "it is a folder"},
        InPlaceCase{"NamedPipe", "it is no plain file"}),
    [](const ::testing::TestParamInfo<InPlaceCase> &info) { return std::string(info.param.name); });

// The same things put in the lock file's place by another process after the take looked at the name and
// before it opened it: what was opened is looked at again and refused, nothing is written into it (the
// store a second name leads to keeps every byte) and it is left in place.
struct SwapCase {
    const char *name;
    const char *thing;    // what is put in place, as LockFolder::Place makes it
    bool staleFileBefore; // a stale lock file stood there at the look (else nothing)
    const char *failure;
};

void PrintTo(const SwapCase &c, std::ostream *out)
{
    *out << c.name;
}

class LockFileSwappedAfterTheLook : public LockFolder, public ::testing::WithParamInterface<SwapCase>
{
};

TEST_P(LockFileSwappedAfterTheLook, IsRefusedAndLeftAsItWas)
{
    const SwapCase &c = GetParam();
    Put(storePath, "SQLite format 3 and every log");
    if (c.staleFileBefore)
        Put(lockPath, "otherhost\r\nroot\r\n");
    const QByteArray lockName = Native(lockPath);
    bool swapped = false;
    FileSystemCalls::Table calls = FileSystemCalls::System();
    calls.open = [&](const char *path, int flags, mode_t mode) {
        if (!swapped && lockName == path) {
            swapped = true;
            ::unlink(path);
            Place(c.thing);
        }
        return FileSystemCalls::System().open(path, flags, mode);
    };
    const FileSystemCalls::Override swapping(calls);

    DatabaseLock lock;
    const DatabaseLock::Attempt a = lock.Take(lockPath, "PC-7", "OPERATOR1");
    ASSERT_TRUE(swapped) << "the lock file was never opened";
    const QStringList after =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(a.outcome, DatabaseLock::Outcome::Failed);
    EXPECT_EQ(a.failure, c.failure);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(Content(storePath), QByteArray("SQLite format 3 and every log"));
    EXPECT_EQ(after, (QStringList{"VQ3500.LCK", "VQ3500.mdb"}));
    lock.Release();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), after);
    EXPECT_EQ(Content(storePath), QByteArray("SQLite format 3 and every log"));
}

INSTANTIATE_TEST_SUITE_P(
    Things, LockFileSwappedAfterTheLook,
    ::testing::Values(SwapCase{"HardLinkToTheStoreWhereNothingWas", "HardLinkToTheStore", false,
                               "it has a second name (a hard link); the file was left as it was"},
                      SwapCase{"HardLinkToTheStoreForAStaleFile", "HardLinkToTheStore", true,
                               "it has a second name (a hard link); the file was left as it was"},
                      SwapCase{"NamedPipeForAStaleFile", "NamedPipe", true, "it is no plain file"},
                      SwapCase{"SymbolicLinkToTheStoreWhereNothingWas", "SymbolicLinkToTheStore", false,
                               "it is a symbolic link; the file it names was left as it was"}),
    [](const ::testing::TestParamInfo<SwapCase> &info) { return std::string(info.param.name); });

// The folder held by another process (a backup or synchronising script holding its lock): the take
// and the release wait a bounded number of pauses, then go on without the folder's turn.
class CountedPauses : public DatabaseLock
{
  public:
    QList<int> pauses;
    std::function<void()> onPause;

  protected:
    void PauseForFolder(int milliseconds) override
    {
        pauses << milliseconds;
        if (onPause)
            onPause();
    }
};

// Holds an exclusive lock on the folder, as `flock -x FOLDER sleep 45` does.
class FolderHolder
{
  public:
    explicit FolderHolder(const QString &folder) : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY))
    {
    }
    ~FolderHolder() { LetGo(); }
    bool Hold() { return m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }
    void LetGo()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd;
};

TEST(DatabaseLock, AFolderHeldElsewhereIsWaitedForABoundedTimeThenGoneOnWithout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    FolderHolder holder(dir.path());
    ASSERT_TRUE(holder.Hold());
    CountedPauses lock;
    EXPECT_EQ(lock.Take(path, "PC-2", "ME").outcome, DatabaseLock::Outcome::Taken);
    EXPECT_EQ(lock.pauses, QList<int>(40, 50)); // two seconds in all
    EXPECT_EQ(Content(path), "PC-2\r\nME\r\n");
    lock.pauses.clear();
    lock.Release();
    EXPECT_EQ(lock.pauses, QList<int>(40, 50));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DatabaseLock, AFolderLetGoDuringTheWaitGivesTheTurn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    FolderHolder holder(dir.path());
    ASSERT_TRUE(holder.Hold());
    CountedPauses lock;
    lock.onPause = [&] {
        if (lock.pauses.size() == 3)
            holder.LetGo();
    };
    EXPECT_EQ(lock.Take(path, "PC-2", "ME").outcome, DatabaseLock::Outcome::Taken);
    EXPECT_EQ(lock.pauses, QList<int>(3, 50));
    EXPECT_TRUE(FolderIsFree(dir.path())) << "the turn ends with the take";
}

// Whatever was put under the lock file's name while this copy ran is not this copy's to remove.
TEST(DatabaseLock, TheReleaseRemovesOnlyItsOwnFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    DatabaseLock lock;
    ASSERT_EQ(lock.Take(path, "PC-2", "ME").outcome, DatabaseLock::Outcome::Taken);
    Put(dir.filePath("Notes.txt"), "someone's notes");
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("Notes.txt")).constData(), QFile::encodeName(path).constData()), 0);
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(Content(path), "someone's notes");
}

} // namespace
