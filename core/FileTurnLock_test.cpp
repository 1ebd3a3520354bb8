// The lock of one read, change and write of a small file: waited for by pauses (counted here, never
// slept), refused when another holder keeps it, and never taken through anything but a plain file of
// one name.

#include "core/FileTurnLock.h"

#include "testsupport/EditionScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class FileTurnLockTest : public ::testing::Test
{
  protected:
    QString LockPath() const { return dir.filePath(QStringLiteral("record.lock")); }
    // The lock held through an open file description of its own, as another copy of the program holds it.
    int HoldElsewhere() const
    {
        const int fd = ::open(QFile::encodeName(LockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir dir;
    QList<int> pauses;
};

TEST(FileTurnLockPath, IsTheFileNameWithLockAdded)
{
    EXPECT_EQ(FileTurnLock::PathFor("/home/u/VQ3500.unstored"), "/home/u/VQ3500.unstored.lock");
}

// Made for every account that may write the folder (a store's folder may be shared), as the umask lets.
TEST_F(FileTurnLockTest, AFreeLockIsTakenAtOnceMadeEmptyAndLeftInPlaceOnRelease)
{
    const mode_t umaskBefore = ::umask(0);
    {
        const FileTurnLock lock(LockPath(), [this](int ms) { pauses << ms; });
        EXPECT_TRUE(lock.Held());
        EXPECT_EQ(lock.Failure(), "");
        EXPECT_EQ(HoldElsewhere(), -1) << "held exclusively";
    }
    ::umask(umaskBefore);
    EXPECT_TRUE(pauses.isEmpty());
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(LockPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u);
    QFile file(LockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "") << "never written";
    const int again = HoldElsewhere();
    EXPECT_GE(again, 0) << "released by the close";
    ::close(again);
}

TEST_F(FileTurnLockTest, AHolderThatKeepsItIsWaitedForFortyPausesThenRefused)
{
    const int holder = HoldElsewhere();
    ASSERT_GE(holder, 0);
    const FileTurnLock lock(LockPath(), [this](int ms) { pauses << ms; });
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(lock.Failure(), "another program kept it locked");
    EXPECT_EQ(pauses, QList<int>(40, 50));
    ::close(holder);
}

TEST_F(FileTurnLockTest, AHolderThatLetsGoAtTheThirdPauseGivesTheLockThen)
{
    int holder = HoldElsewhere();
    ASSERT_GE(holder, 0);
    const FileTurnLock lock(LockPath(), [this, &holder](int ms) {
        pauses << ms;
        if (pauses.size() == 3) {
            ::close(holder);
            holder = -1;
        }
    });
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(lock.Failure(), "");
    EXPECT_EQ(pauses, QList<int>({50, 50, 50}));
}

// What stands in the lock's place and is no plain file of one name: refused at once, left as it is,
// and the file a link or second name leads to is neither made nor changed.
struct TurnLockEntryCase {
    const char *name;
    std::function<bool(const QString &place, const QString &other)> make;
    const char *reason;
};

void PrintTo(const TurnLockEntryCase &c, std::ostream *out)
{
    *out << c.name;
}

class FileTurnLockRefused : public FileTurnLockTest, public ::testing::WithParamInterface<TurnLockEntryCase>
{
};

TEST_P(FileTurnLockRefused, IsLeftAsItWas)
{
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("held elsewhere\n"), 15);
    }
    ASSERT_TRUE(GetParam().make(LockPath(), other));
    struct stat before;
    ASSERT_EQ(::lstat(QFile::encodeName(LockPath()).constData(), &before), 0);
    {
        const FileTurnLock lock(LockPath(), [this](int ms) { pauses << ms; });
        EXPECT_FALSE(lock.Held());
        EXPECT_EQ(lock.Failure(), GetParam().reason);
        // Nothing of the other file is held either.
        const int fd = ::open(QFile::encodeName(other).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
    }
    EXPECT_TRUE(pauses.isEmpty());
    struct stat after;
    ASSERT_EQ(::lstat(QFile::encodeName(LockPath()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "held elsewhere\n");
    EXPECT_FALSE(QFile::exists(other + QStringLiteral(".new"))) << "no file made where a link leads";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FileTurnLockRefused,
    ::testing::Values(TurnLockEntryCase{"SymbolicLink",
                                        [](const QString &place, const QString &other) {
                                            return QFile::link(other, place);
                                        },
                                        "it is a symbolic link; the file it names was left as it was"},
                      // A link to a file not there yet: the open must not make it.
                      TurnLockEntryCase{"DanglingLink",
                                        [](const QString &place, const QString &other) {
                                            return QFile::link(other + QStringLiteral(".new"), place);
                                        },
                                        "it is a symbolic link; the file it names was left as it was"},
                      TurnLockEntryCase{"SecondName",
                                        [](const QString &place, const QString &other) {
                                            return ::link(QFile::encodeName(other).constData(),
                                                          QFile::encodeName(place).constData()) == 0;
                                        },
                                        "it has a second name (a hard link); the file was left as it was"},
                      TurnLockEntryCase{
                          "Folder", [](const QString &place, const QString &) { return QDir().mkdir(place); },
                          "it is a folder"},
                      TurnLockEntryCase{"Fifo",
                                        [](const QString &place, const QString &) {
                                            return ::mkfifo(QFile::encodeName(place).constData(), 0600) == 0;
                                        },
                                        "it is no plain file"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileTurnLockTest, AFolderThatIsMissingIsTheSystemsReason)
{
    const FileTurnLock lock(dir.filePath(QStringLiteral("missing/record.lock")),
                            [this](int ms) { pauses << ms; });
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(lock.Failure(), "No such file or directory");
}
} // namespace
