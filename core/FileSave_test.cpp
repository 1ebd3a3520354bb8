#include "core/FileSave.h"

#include "testsupport/FailingFileCalls.h"
#include "testsupport/FileSizeLimit.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteOld(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old,list\r\n");
}

class FileSaveTest : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("DataList.csv"));
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteOld(path);
    }
    // Only the target is left in the folder: no temporary file stays behind.
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};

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
        EXPECT_TRUE(file.Write(QByteArray(10000, 'a')));
        EXPECT_FALSE(file.Write(QByteArray(30000, 'b')));
        EXPECT_FALSE(file.Write(QByteArray(10, 'c'))); // the failure sticks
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
    qint64 bytesBeforeFailure;
    const char *reason;
};

class FileSaveFaultTest : public FileSaveTest, public ::testing::WithParamInterface<CallFault>
{
};

TEST_P(FileSaveFaultTest, KeepsTheOldFileAndGivesTheReason)
{
    const CallFault &c = GetParam();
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
    EXPECT_GE(uses, 1);
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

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
        CallFault{"RenameFails", FailingFileCalls::Call::Rename, EACCES, 0, "Permission denied"}),
    [](const ::testing::TestParamInfo<CallFault> &info) { return std::string(info.param.name); });

// A short write is continued from where it stopped: the whole content arrives.
TEST_F(FileSaveTest, AShortWriteIsContinuedUntilEveryByteIsWritten)
{
    QByteArray content;
    for (int i = 0; i < 20000; ++i)
        content += char('a' + i % 26);
    const auto shortWrites = [] {
        FileSystemCalls::Table t = FileSystemCalls::System();
        const auto system = t.write;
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
        EXPECT_TRUE(file.Write(QByteArray(100000, 'p')));
        committed = file.Commit();
        reason = file.Reason();
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(reason, QStringLiteral("Input/output error"));
    EXPECT_EQ(ReadAll(path), QByteArray("old,list\r\n"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("DataList.csv")});
}

class LanguageScope
{
  public:
    explicit LanguageScope(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~LanguageScope() { QLocale::setDefault(m_saved); }

  private:
    QLocale m_saved;
};

TEST(FileSaveText, NamesTheFileAndTheReasonInBothEditions)
{
    EXPECT_EQ(FileSave::FailureText(QStringLiteral("/data/DataList.csv"), QStringLiteral("File too large")),
              QStringLiteral("/data/DataList.csv could not be written: File too large\r\n"
                             "A file of that name that was there before is unchanged."));
    LanguageScope japanese(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(FileSave::FailureText(QStringLiteral("/data/DataList.csv"), QStringLiteral("File too large")),
              QStringLiteral("/data/DataList.csv を書き込めませんでした: File too large\r\n"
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

INSTANTIATE_TEST_SUITE_P(
    Cases, ProposedPathTest,
    ::testing::Values(ProposedCase{"", "/work", "DataList.csv", "/work/DataList.csv"},
                      ProposedCase{"", "/", "DataList.csv", "/DataList.csv"},
                      ProposedCase{"", "/work/", "Sample.csv", "/work/Sample.csv"},
                      ProposedCase{"/out/graph.bmp", "/work", "DataList.csv", "/out/graph.csv"},
                      ProposedCase{"/out/Log.CSV", "/work", "Sample.csv", "/out/Log.CSV"},
                      ProposedCase{"/out/Log.txt", "/work", "Sample.csv", "/out/Log.csv"},
                      ProposedCase{"/out/Log.csv", "/work", "Sample.bmp", "/out/Log.bmp"},
                      ProposedCase{"/out/Pic.BMP", "/work", "Sample.bmp", "/out/Pic.BMP"}));

} // namespace
