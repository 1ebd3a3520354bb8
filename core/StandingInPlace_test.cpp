// The command given to remove what stands where a plain file belongs is typed into a shell as it is given: it
// removes that thing, whatever it holds, and nothing a link leads to.

#include "core/StandingInPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// One case is a thing to make, the path relative to a fresh temporary folder where it goes, the
// removal command that At must give for it, and, for a link, a path that the command must leave
// standing.
struct RemovalCase {
    const char *name;
    const char *path; // below the test's folder, which is the shell's working folder
    // Puts the thing at `path` in `folder`.
    std::function<bool(const QDir &folder, const QString &path)> make;
    // This is compared character for character with Said::removal before the shell runs it, so the
    // quoting is checked both as text and by what it does.
    const char *removal;
    const char *kept; // a path that must still stand after the command; "" none
};

// Lets gtest show a failing case by its name rather than by the struct's bytes.
void PrintTo(const RemovalCase &c, std::ostream *out)
{
    *out << c.name;
}

// True only when the file opens and all five bytes are written.
bool MakeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("kept\n") == 5;
}

// A folder holding a file and a folder with a file of its own.
bool MakeFullFolder(const QDir &folder, const QString &path)
{
    // mkpath makes the folder and its "inner" folder in one step. The two files then leave
    // something at both depths, which only a recursive removal clears.
    return folder.mkpath(path + QStringLiteral("/inner")) &&
           MakeFile(folder.filePath(path + QStringLiteral("/a"))) &&
           MakeFile(folder.filePath(path + QStringLiteral("/inner/b")));
}

class RemovalCommand : public ::testing::TestWithParam<RemovalCase>
{
};

// Each case makes its thing and takes its status. It checks the command text, runs the command in
// bash, then checks that nothing stands at the path.
TEST_P(RemovalCommand, RemovesWhatStandsThere)
{
    const RemovalCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    const QString path = QString::fromUtf8(c.path);
    ASSERT_TRUE(c.make(folder, path));
    struct stat status {
    };
    // lstat rather than stat, so that for the link the status is the link's own (S_IFLNK), which
    // is what At is handed.
    ASSERT_EQ(::lstat(QFile::encodeName(folder.filePath(path)).constData(), &status), 0);

    // The effective uid makes the thing this account's own, so no case expects sudo.
    const StandingInPlace::Said said = StandingInPlace::At(path, status, ::geteuid());
    EXPECT_EQ(said.removal, QString::fromUtf8(c.removal));

    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.setProcessChannelMode(QProcess::MergedChannels);
    // bash -c takes the command as one string, so $'...', '\'' and -- are read as a user's shell
    // reads them. The working folder makes the relative path name the thing inside the temporary
    // folder.
    shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), said.removal});
    ASSERT_TRUE(shell.waitForFinished(60000)) << shell.errorString().toStdString();
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAll().toStdString();
    struct stat after {
    };
    // lstat again, so that a link still standing counts as standing even when what it leads to is
    // gone.
    EXPECT_NE(::lstat(QFile::encodeName(folder.filePath(path)).constData(), &after), 0) << "it still stands";
    // Only the link case sets kept. Finding elsewhere/inner/b afterwards shows that the command
    // removed the link and not the folder it leads to.
    if (*c.kept) {
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QString::fromUtf8(c.kept))))
            << "what the link leads to";
    }
}

// Each case's name becomes its test's name. The last three cases need a quote, a newline or a
// leading dash to come out as a shell reads them.
INSTANTIATE_TEST_SUITE_P(
    Things, RemovalCommand,
    ::testing::Values(RemovalCase{"FolderHoldingFiles", "VQ3500.mdb-journal", MakeFullFolder,
                                  "rm -r VQ3500.mdb-journal", ""},
                      RemovalCase{"EmptyFolder", "VQ3500.mdb-wal",
                                  [](const QDir &folder, const QString &path) { return folder.mkdir(path); },
                                  "rm -r VQ3500.mdb-wal", ""},
                      RemovalCase{"NamedPipe", "LCK..ttyUSB0",
                                  [](const QDir &folder, const QString &path) {
                                      // A named pipe made with mode 0600 is removed by plain rm.
                                      return ::mkfifo(QFile::encodeName(folder.filePath(path)).constData(),
                                                      0600) == 0;
                                  },
                                  "rm LCK..ttyUSB0", ""},
                      RemovalCase{"LinkToAFolderHoldingFiles", "VQ3500.mdb-shm",
                                  [](const QDir &folder, const QString &path) {
                                      // The link's target is the relative "elsewhere", resolved
                                      // from the link's own folder, so it leads to the sibling
                                      // folder that MakeFullFolder filled.
                                      return MakeFullFolder(folder, QStringLiteral("elsewhere")) &&
                                             QFile::link(QStringLiteral("elsewhere"), folder.filePath(path));
                                  },
                                  "rm VQ3500.mdb-shm", "elsewhere/inner/b"},
                      RemovalCase{"FolderWithASpaceAndAQuoteInItsName", "it's here.mdb-journal",
                                  MakeFullFolder, "rm -r 'it'\\''s here.mdb-journal'", ""},
                      RemovalCase{"FolderWithANewlineInItsName", "two\nlines-journal", MakeFullFolder,
                                  "rm -r $'two\\nlines-journal'", ""},
                      RemovalCase{"FolderWhoseNameStartsWithADash", "-journal", MakeFullFolder,
                                  "rm -r -- -journal", ""}),
    [](const ::testing::TestParamInfo<RemovalCase> &info) { return std::string(info.param.name); });

} // namespace
