// A folder refused as Unchanged behaves as a folder of mode 0555 does for its owner: its files may be
// read and written, but no name is made in it or taken out of it, and what lies deeper is not its own.
#include "testsupport/RefusedAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <unistd.h>

namespace
{
// One call made against a folder refused as Unchanged, and whether that call should be refused.
struct UnchangedFolderCase {
    const char *name;
    const char *path; // below the refused folder; "" for the folder itself
    int (*call)(const FileSystemCalls::Table &calls, const QByteArray &path);
    bool refused;
};

// Lets GoogleTest print a case by its name.
void PrintTo(const UnchangedFolderCase &c, std::ostream *out)
{
    *out << c.name;
}

// Returns 0 for any descriptor and -1 for a failed open. The descriptor is closed through the same
// table.
int OpenedAndClosed(const FileSystemCalls::Table &calls, const QByteArray &path, int flags)
{
    const int fd = calls.open(path.constData(), flags, 0644);
    if (fd >= 0)
        calls.close(fd);
    return fd < 0 ? -1 : 0;
}

// "NewFileMade" is refused because new.txt does not exist yet, while "OwnFileWritten" passes
// because kept.txt already does. "NewFileDeeper" passes because sub/new.txt is not directly in the
// folder.
const UnchangedFolderCase UnchangedFolderCases[] = {
    {"NewFileMade", "new.txt",
     [](const FileSystemCalls::Table &c, const QByteArray &p) { return OpenedAndClosed(c, p, O_WRONLY | O_CREAT); },
     true},
    {"OwnFileWritten", "kept.txt",
     [](const FileSystemCalls::Table &c, const QByteArray &p) { return OpenedAndClosed(c, p, O_RDWR | O_CREAT); },
     false},
    {"OwnFileRead", "kept.txt",
     [](const FileSystemCalls::Table &c, const QByteArray &p) { return OpenedAndClosed(c, p, O_RDONLY); }, false},
    {"OwnFileRemoved", "kept.txt", [](const FileSystemCalls::Table &c, const QByteArray &p) { return c.unlink(p); },
     true},
    {"OwnFileRenamed", "kept.txt",
     [](const FileSystemCalls::Table &c, const QByteArray &p) { return c.rename(p, p + ".moved"); }, true},
    {"FolderMade", "sub2", [](const FileSystemCalls::Table &c, const QByteArray &p) { return c.mkdir(p, 0755); },
     true},
    {"FolderAskedForWrites", "", [](const FileSystemCalls::Table &c, const QByteArray &p) { return c.mayWrite(p); },
     true},
    {"NewFileDeeper", "sub/new.txt",
     [](const FileSystemCalls::Table &c, const QByteArray &p) { return OpenedAndClosed(c, p, O_WRONLY | O_CREAT); },
     false},
};

class UnchangedFolder : public ::testing::TestWithParam<UnchangedFolderCase>
{
};

TEST_P(UnchangedFolder, RefusesOnlyChangesOfItsOwnNames)
{
    const UnchangedFolderCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFile kept(dir.filePath(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // The subfolder and kept.txt are made before the refusal exists.
    RefusedAccess refusal(RefusedAccess::Kind::Unchanged, dir.path());
    // Requires SQLite's file layer to have taken the refusing calls.
    ASSERT_TRUE(refusal.Active());
    const QString path = *c.path ? dir.filePath(QString::fromUtf8(c.path)) : dir.path();
    // Cleared so that an EACCES left over from setup cannot satisfy the check.
    errno = 0;
    const int result = c.call(FileSystemCalls::Current(), QFile::encodeName(path));
    if (c.refused) {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(errno, EACCES);
        // Exactly one call is refused per case. A rename counts once, because checking stops at
        // the refused old name.
        EXPECT_EQ(refusal.Refusals(), 1);
    } else {
        EXPECT_EQ(result, 0) << strerror(errno);
        EXPECT_EQ(refusal.Refusals(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, UnchangedFolder, ::testing::ValuesIn(UnchangedFolderCases),
                         [](const ::testing::TestParamInfo<UnchangedFolderCase> &info) {
                             return std::string(info.param.name);
                         });
} // namespace
