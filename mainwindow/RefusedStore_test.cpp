// What the start and a download say of a store or a data folder this account may not use, or a
// store it may not change: the file once, and a reason the user can act on. The refusals are the
// system's (EACCES) met through the program's file calls and SQLite's file layer, so they hold for
// root as for any account.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RefusedAccess.h"
#include "testsupport/shell/MainWindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace SequenceTest;

namespace
{

bool StoreWithoutItsNameIndex(const QString &store, const QString &more = QString())
{
    Db db;
    return modMain::CreateDatabaseFile(store) && db.Open(store) &&
           db.Execute(QStringLiteral("Drop Index Log_Head_Names")) && (more.isEmpty() || db.Execute(more));
}

// A store made by the program (without the name index the start adds, when asked) with its data folder
// in the work folder, or at `location` named in its settings file; then `refused` refused as `kind`,
// for as long as the refusal lives.
std::unique_ptr<RefusedAccess> StoreRefusedAt(const QString &folder, const QString &location,
                                              RefusedAccess::Kind kind, const QString &refused,
                                              bool withoutItsNameIndex = false)
{
    const QDir storeFolder(location.isEmpty() ? folder : location);
    EXPECT_TRUE(QDir().mkpath(storeFolder.filePath(QStringLiteral("Data"))));
    const QString store = storeFolder.filePath(QStringLiteral("VQ3500.mdb"));
    EXPECT_TRUE(withoutItsNameIndex ? StoreWithoutItsNameIndex(store) : modMain::CreateDatabaseFile(store));
    if (!location.isEmpty())
        MainWindowTestSupport::WriteSettingsFile(folder, {QStringLiteral("DATALOCATION\t") + location});
    auto refusal = std::make_unique<RefusedAccess>(kind, refused);
    EXPECT_TRUE(refusal->Active());
    return refusal;
}

// The red lines of the information log that contain `text`.
QStringList RedLinesWith(const Rig &r, const QString &text)
{
    QStringList found;
    for (const InfoLine &line : r.InfoLines())
        if (line.colour == Red && line.text.contains(text))
            found << line.text;
    return found;
}

struct RefusedCase {
    const char *name;
    RefusedAccess::Kind kind;
    const char *refused;     // below the work folder
    const char *location;    // the data location below the work folder ("" for the work folder)
    const char *startReason; // the box's middle line; %1 the data location
};

void PrintTo(const RefusedCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefusedStore : public ::testing::TestWithParam<RefusedCase>
{
};

// The start names the store and the system's reason in its box; a download then says why each log
// read was not stored with the same reason, not "unable to open database file" nor a missing file.
TEST_P(RefusedStore, TheStartAndTheDownloadGiveTheSystemsReason)
{
    const RefusedCase &c = GetParam();
    std::unique_ptr<RefusedAccess> refusal;
    QString location;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        location = QDir(folder).filePath(QString::fromUtf8(c.location));
        refusal = StoreRefusedAt(folder, *c.location ? location : QString(), c.kind,
                                 QDir(folder).filePath(QString::fromUtf8(c.refused)));
    });
    ASSERT_TRUE(r.started);
    const QString store = QDir(location).filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_EQ(r.prompts.boxes.size(), 1);
    EXPECT_EQ(r.prompts.boxes[0].title, "Database Error");
    EXPECT_EQ(r.prompts.boxes[0].text, "The database cannot be opened: " + store + "\r\n" +
                                           QString::fromUtf8(c.startReason).arg(location) +
                                           "\r\nDownloaded data cannot be stored until it can be opened.");

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    // The latest calibration, stored first, gives the store's reason once; the logs' lines point to it.
    EXPECT_EQ(RedLinesWith(r, store + ": Permission denied"),
              QStringList{store + ": Permission denied"})
        << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(RedLinesWith(r, QStringLiteral("were not stored")),
              QStringList({"3 of the 3 logs read were not stored: see the store's reason on this page.",
                           "1 of the 1 logs read were not stored: see the store's reason on this page."}));
    EXPECT_GT(refusal->Refusals(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedStore,
    ::testing::Values(
        // Another account's store of mode 000.
        RefusedCase{"Unreadable", RefusedAccess::Kind::Unreadable, "VQ3500.mdb", "", "Permission denied"},
        // The data location is another account's folder of mode 0700 (or 0744): its data folder is
        // there, but cannot be reached.
        RefusedCase{"LocationNotEntered", RefusedAccess::Kind::NotEntered, "store", "store",
                    "The data folder %1/Data cannot be reached: Permission denied."}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

// A store the program made that this account may only read: the file, or the folder that must take its
// journal (and the lock file beside it). Whether the start finds nothing to change (every index made)
// or meets the refusal adding an index, the line says so with what it means for the user, naming the
// store once; a download then fails on it with the store's reason.
struct OnlyReadCase {
    const char *name;
    RefusedAccess::Kind kind;
    const char *refused; // below the data location
    const char *box;     // the box the start shows ("" for none); %1 the data location
    bool withoutItsNameIndex;
    const char *why;     // why it may only be read, with what to do; %1 the data location
    // A download is refused before the memory is read (the file refuses every write), rather than failing
    // when the logs are stored (a folder that takes no journal may still take the write-ahead log's writes).
    bool refusedBeforeTheRead;
};

void PrintTo(const OnlyReadCase &c, std::ostream *out)
{
    *out << c.name;
}

const char FileOnlyToBeRead[] = "this account may not write the file (Permission denied). Let this account write "
                                "it, or start this program from the account that owns it.";

class StoreOnlyToBeRead : public ::testing::TestWithParam<OnlyReadCase>
{
};

TEST_P(StoreOnlyToBeRead, IsSaidAtTheStart)
{
    const OnlyReadCase &c = GetParam();
    std::unique_ptr<RefusedAccess> refusal;
    QString location;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        location = QDir(folder).filePath(QStringLiteral("store"));
        refusal =
            StoreRefusedAt(folder, location, c.kind, QDir(location).filePath(QString::fromUtf8(c.refused)),
                           c.withoutItsNameIndex);
    });
    ASSERT_TRUE(r.started);
    QStringList boxes;
    for (const auto &box : r.prompts.boxes)
        boxes << box.text;
    EXPECT_EQ(boxes, *c.box ? QStringList{QString::fromUtf8(c.box).arg(location)} : QStringList());
    const QString store = QDir(location).filePath(QStringLiteral("VQ3500.mdb"));
    const QString why = QString::fromUtf8(c.why).replace(QStringLiteral("%1"), location);
    EXPECT_EQ(RedLinesWith(r, store),
              QStringList{"The database " + store + " may only be read: " + why +
                          " Until then downloaded logs cannot be stored in it; the logs it holds can be viewed."});
    EXPECT_GT(refusal->Refusals(), 0);

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    // The latest calibration, stored first, gives the store's reason once; the logs' lines point to it.
    EXPECT_EQ(RedLinesWith(r, store + ": attempt to write a readonly database"),
              QStringList{store + ": attempt to write a readonly database"})
        << Dump(r.InfoLines()).toStdString();
    if (c.refusedBeforeTheRead) {
        EXPECT_EQ(RedLinesWith(r, QStringLiteral("was not read")),
                  QStringList{"The memory of the instrument was not read, since the database " + store +
                              " may only be read and could store none of its logs: " + why +
                              " Nothing was asked of the logger, which keeps its logs."});
        EXPECT_EQ(r.RequestCount("EP,R,"), 0) << "no block asked";
        return;
    }
    EXPECT_EQ(RedLinesWith(r, QStringLiteral("were not stored")),
              QStringList({"3 of the 3 logs read were not stored: see the store's reason on this page.",
                           "1 of the 1 logs read were not stored: see the store's reason on this page."}));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreOnlyToBeRead,
    ::testing::Values(
        // A store of mode 0444 (as another account's of 0644).
        OnlyReadCase{"ReadOnlyFile", RefusedAccess::Kind::ReadOnly, "VQ3500.mdb", "", false, FileOnlyToBeRead, true},
        // The same store made before the name index: the start's change of it is refused.
        OnlyReadCase{"ReadOnlyFileWithoutItsNameIndex", RefusedAccess::Kind::ReadOnly, "VQ3500.mdb", "", true,
                     FileOnlyToBeRead, true},
        // A store in a folder of mode 0555 (as another account's of 0755): SQLite cannot make its
        // journal there, nor the program its lock file.
        OnlyReadCase{"InAFolderNotToBeChanged", RefusedAccess::Kind::Unchanged, ".",
                     "The lock file %1/VQ3500.LCK could not be taken: Permission denied\r\nThe program goes on "
                     "without it, so another copy could use the same data base meanwhile.",
                     false,
                     "this account may not write its folder %1 (Permission denied), where SQLite makes the "
                     "database's journal at every change. Let this account write that folder.",
                     false}),
    [](const ::testing::TestParamInfo<OnlyReadCase> &info) { return std::string(info.param.name); });

// A store this account may write is not said to be only read, and the write tried on it at the start
// leaves it as it was.
TEST(StoreChangeAtStart, AStoreToBeWrittenIsNotSaidToBeOnlyRead)
{
    QByteArray before;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        const QString store = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
        ASSERT_TRUE(modMain::CreateDatabaseFile(store));
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before = file.readAll();
    });
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.prompts.boxes.isEmpty());
    ExpectNoLineIn(r, Red);
    QFile file(Globals::DatabasePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
    EXPECT_FALSE(QFileInfo::exists(Globals::DatabasePath + QStringLiteral("-journal")));
}

// A store that takes writes but not this change (a table of that name made by another tool) is named
// once, with the store's reason and what the user notices.
TEST(StoreChangeAtStart, AStoreThatCannotBeChangedIsNamedOnceWithItsReason)
{
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(StoreWithoutItsNameIndex(QDir(folder).filePath(QStringLiteral("VQ3500.mdb")),
                                             QStringLiteral("Create Table Log_Head_Names (Names TEXT)")));
    });
    ASSERT_TRUE(r.started);
    EXPECT_TRUE(r.prompts.boxes.isEmpty());
    const QString store = Globals::DatabasePath;
    EXPECT_EQ(
        RedLinesWith(r, store),
        QStringList{"The database " + store +
                    " could not be changed at this start (there is already a table named Log_Head_Names): "
                    "deleting and downloading logs take longer until it can be."});
}

// A store that cannot take the index a download's check reads (a table of its name made by another
// tool) is named once, as for the name index; the download still stores each log once, the check
// reading the table whole.
TEST(StoreChangeAtStart, AStoreWithoutTheIdentityIndexStillTakesDownloads)
{
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        const QString store = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
        Db db;
        ASSERT_TRUE(modMain::CreateDatabaseFile(store) && db.Open(store));
        ASSERT_TRUE(db.Execute(QStringLiteral("Drop Index Log_Head_Identity")));
        ASSERT_TRUE(db.Execute(QStringLiteral("Create Table Log_Head_Identity (SerialNo TEXT)")));
    });
    ASSERT_TRUE(r.started);
    const QString store = Globals::DatabasePath;
    EXPECT_EQ(RedLinesWith(r, store),
              QStringList{"The database " + store +
                          " could not be changed at this start (there is already a table named Log_Head_Identity): "
                          "deleting and downloading logs take longer until it can be."});

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    r.w->downloadPage()->cmdDown[0]->click();
    ExpectSampleStored(r);
    EXPECT_TRUE(RedLinesWith(r, QStringLiteral("were not stored")).isEmpty()) << Dump(r.InfoLines()).toStdString();
}

} // namespace
