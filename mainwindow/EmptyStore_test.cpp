// A store file of 0 bytes holds nothing: the start makes the store there as where none exists, unless
// another program holds the file, which is then left as it is and named. A file that holds anything is
// never replaced on a guess.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RefusedAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace SequenceTest;

namespace
{

QString StoreIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The work folder's names, the store's neighbours among them (a build file left behind would show).
QStringList FolderNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// An empty store file: the start makes the store in its place without a word, and a download stores
// into it.
TEST(EmptyStore, IsMadeAtTheStartAndTakesDownloads)
{
    Rig r({false, false, false}, Rig::Line::Memory,
          [](const QString &folder) { ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {})); });
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.prompts.BoxTexts(), QStringList());
    ExpectNoLineIn(r, Red);
    QString reason;
    EXPECT_TRUE(DatabaseSchema::CheckDatabaseFile(Globals::DatabasePath, &reason)) << reason.toStdString();
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral("VQ3500.mdb")), QStringList({"VQ3500.mdb"}))
        << "nothing of the build left beside it";

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    ExpectSampleStored(r);
}

// Another program holds the empty file (a reader inside a transaction, or a writer holding it whole): it
// is left as it is, 0 bytes, and the start says why and what to do. Once let go, the next start makes it.
struct HeldEmptyCase {
    const char *name;
    const char *hold; // the other connection's statement
};

void PrintTo(const HeldEmptyCase &c, std::ostream *out)
{
    *out << c.name;
}

class HeldEmptyStore : public ::testing::TestWithParam<HeldEmptyCase>
{
};

TEST_P(HeldEmptyStore, IsLeftAsItIsAndNamed)
{
    Db other;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        ASSERT_TRUE(other.Open(StoreIn(folder), 0));
        ASSERT_TRUE(other.Execute(QString::fromLatin1(GetParam().hold))) << other.LastError().toStdString();
        ASSERT_TRUE(other.OpenRecordset(QStringLiteral("Select count(*) From sqlite_master")).IsOpen());
    });
    ASSERT_TRUE(r.started);
    const QString store = StoreIn(r.dir.path());
    EXPECT_EQ(r.prompts.BoxTexts(),
              QStringList({"The database cannot be opened: " + store +
                           "\r\nthe file is empty and another program holds it, so it was left as it is: close "
                           "that program, then start this one again to have the database made there\r\n"
                           "Downloaded data cannot be stored until it can be opened."}));
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "no build left beside it";

    other.Close();
    ASSERT_TRUE(r.Restart());
    QString reason;
    EXPECT_TRUE(DatabaseSchema::CheckDatabaseFile(store, &reason)) << reason.toStdString();
    ExpectNoLineIn(r, Red);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldEmptyStore,
                         ::testing::Values(HeldEmptyCase{"Reader", "BEGIN;"},
                                           HeldEmptyCase{"Writer", "BEGIN EXCLUSIVE;"}),
                         [](const ::testing::TestParamInfo<HeldEmptyCase> &info) {
                             return std::string(info.param.name);
                         });

// An empty store file this account may not write, or in a folder it may not change, is not replaced: the
// start names the file and the system's reason, and the file stays as it was.
struct RefusedEmptyCase {
    const char *name;
    RefusedAccess::Kind kind;
    bool folder;        // the refusal is the folder's, not the file's
    const char *reason; // how the reason ends: the system's, or the store's of the file built beside it
};

void PrintTo(const RefusedEmptyCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefusedEmptyStore : public ::testing::TestWithParam<RefusedEmptyCase>
{
};

TEST_P(RefusedEmptyStore, IsLeftAsItIsAndTheReasonSaid)
{
    const RefusedEmptyCase &c = GetParam();
    std::unique_ptr<RefusedAccess> refusal;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Data")));
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        refusal = std::make_unique<RefusedAccess>(c.kind, c.folder ? folder : StoreIn(folder));
        ASSERT_TRUE(refusal->Active());
    });
    const QString store = StoreIn(r.dir.path());
    EXPECT_GT(refusal->Refusals(), 0);
    const QString box = r.prompts.BoxTexts().value(0);
    EXPECT_TRUE(box.startsWith("The database cannot be opened: " + store +
                               "\r\nthe file is empty, and a database could not be made in its place: "))
        << box.toStdString();
    EXPECT_TRUE(box.endsWith(QString::fromLatin1(c.reason) +
                             "\r\nDownloaded data cannot be stored until it can be opened."))
        << box.toStdString();
    refusal.reset();
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "no build left beside it";
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedEmptyStore,
                         ::testing::Values(RefusedEmptyCase{"ReadOnlyFile", RefusedAccess::Kind::ReadOnly, false,
                                                            "in its place: Permission denied"},
                                           RefusedEmptyCase{"UnchangedFolder", RefusedAccess::Kind::Unchanged, true,
                                                            ".tmp: attempt to write a readonly database"}),
                         [](const ::testing::TestParamInfo<RefusedEmptyCase> &info) {
                             return std::string(info.param.name);
                         });

// A file that holds anything but a store is not the program's to replace: it stays byte for byte, and
// the start says it cannot be opened, with the store's own reason.
struct DamagedStoreCase {
    const char *name;
    QByteArray bytes;
    const char *reason; // the store's, as the start says it
};

void PrintTo(const DamagedStoreCase &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedStore : public ::testing::TestWithParam<DamagedStoreCase>
{
};

TEST_P(DamagedStore, IsLeftByteForByte)
{
    const QByteArray &bytes = GetParam().bytes;
    Rig r({false, false, false}, Rig::Line::Memory,
          [&](const QString &folder) { ASSERT_TRUE(WriteFileBytes(StoreIn(folder), bytes)); });
    ASSERT_TRUE(r.started);
    const QString store = StoreIn(r.dir.path());
    EXPECT_EQ(FileBytes(store), bytes);
    EXPECT_EQ(r.prompts.BoxTexts(), QStringList({"The database cannot be opened: " + store + "\r\n" +
                                                 GetParam().reason +
                                                 "\r\nDownloaded data cannot be stored until it can be opened."}));
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "nothing built beside it";
}

INSTANTIATE_TEST_SUITE_P(Contents, DamagedStore,
                         ::testing::Values(DamagedStoreCase{"OneZeroByte", QByteArray(1, '\0'), "no such table: Log_Head"},
                                           DamagedStoreCase{"Text", QByteArray("not a store, a note\n"), "file is not a database"},
                                           DamagedStoreCase{"HeaderCutShort", QByteArray("SQLite format 3\0", 16),
                                                            "file is not a database"}),
                         [](const ::testing::TestParamInfo<DamagedStoreCase> &info) {
                             return std::string(info.param.name);
                         });

// A store name that is a symbolic link to an empty file is not a file of the program's own: the link and
// the file it leads to stay as they are, and nothing is built beside either.
TEST(EmptyStore, ALinkToAnEmptyFileIsLeftAsItIs)
{
    QString target;
    Rig r({false, false, false}, Rig::Line::Memory, [&target](const QString &folder) {
        target = QDir(folder).filePath(QStringLiteral("elsewhere.db"));
        ASSERT_TRUE(WriteFileBytes(target, {}));
        ASSERT_TRUE(QFile::link(target, StoreIn(folder)));
    });
    ASSERT_TRUE(r.started);
    const QString store = StoreIn(r.dir.path());
    EXPECT_TRUE(QFileInfo(store).isSymLink());
    EXPECT_EQ(QFileInfo(store).symLinkTarget(), target);
    EXPECT_EQ(FileBytes(target), QByteArray());
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "nothing built beside it";
}

} // namespace
