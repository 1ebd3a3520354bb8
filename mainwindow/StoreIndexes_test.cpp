// A download's checks of what is stored read indexes, not whole tables, on a store the program made
// and on an older one, which the start gives the indexes it lacks, saying so meanwhile, and never
// waiting for one another program holds.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SqliteWaitMeter.h"
#include "testsupport/StatementPlans.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
using namespace SequenceTest;

// The indexes of the store beside its keys, by name; the store's reason when it cannot be read at once
// (held whole by another connection: "database is locked").
QStringList StoreIndexNames(const QString &store)
{
    Db db;
    if (!db.Open(store, 0))
        return {db.LastReason()};
    QStringList names;
    for (DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select name From sqlite_master Where type = 'index' And "
                                                          "sql Is Not Null Order By name"));
         !rs.Eof(); rs.MoveNext())
        names << rs.TextField(QStringLiteral("name"));
    return names;
}

// A store the program made, then stripped of the named indexes (separated by spaces), as an older
// program left it.
void MakeStoreWithout(const QString &folder, const char *dropped)
{
    const QString store = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(store));
    Db db;
    ASSERT_TRUE(db.Open(store));
    for (const QString &index : QString::fromUtf8(dropped).split(u' ', Qt::SkipEmptyParts))
        ASSERT_TRUE(db.Execute(QStringLiteral("Drop Index ") + index));
}

// What the main window's load says (the notices the splash shows), each with the indexes the store had
// as it was said: "text" [indexes]. The store is held whole while its indexes are built: the notice of
// the build finds it so ("text" [database is locked]). Followed on every window a rig makes.
class LoadNotices
{
  public:
    QStringList told;
    std::function<void(frmMain &)> Follower()
    {
        return [this](frmMain &window) {
            QObject::connect(&window, &frmMain::LoadNotice, [this](const QString &text) {
                told << QStringLiteral("\"%1\" [%2]")
                            .arg(text, StoreIndexNames(Globals::DatabasePath).join(QStringLiteral(", ")));
            });
        };
    }
};

struct IndexedStoreCase {
    const char *name;
    const char *dropped; // indexes the store is made without ("" for none)
    QStringList told;    // what the start said as it made them
};

void PrintTo(const IndexedStoreCase &c, std::ostream *out)
{
    *out << c.name;
}

class DownloadStoredChecks : public ::testing::TestWithParam<IndexedStoreCase>
{
};

TEST_P(DownloadStoredChecks, ReadTheIndexesNotTheTables)
{
    const IndexedStoreCase &c = GetParam();
    LoadNotices notices;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) { MakeStoreWithout(folder, c.dropped); },
          notices.Follower());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(StoreIndexNames(Globals::DatabasePath),
              QStringList({"Log_Head_Identity", "Log_Head_Names", "Power_Event_Dates"}));
    EXPECT_EQ(notices.told, c.told);
    ExpectNoLineIn(r, Red);

    ASSERT_TRUE(r.Connect());
    StatementPlans plans;
    ASSERT_TRUE(plans.Active());
    r.w->downloadPage()->cmdDown[0]->click();
    const QStringList run = plans.Statements();
    ExpectSampleStored(r);

    const QString store = Globals::DatabasePath;
    EXPECT_EQ(StatementPlans::Scans(store, run, {"Log_Head", "Power_Event", "SnapShot"}), QStringList())
        << run.join(u'\n').toStdString();
    // The checks themselves: whether a snap shot is stored, whether a power event is.
    const QStringList shotChecks = run.filter(QStringLiteral("From Log_Head Where Dates"));
    ASSERT_EQ(shotChecks.size(), 1) << run.join(u'\n').toStdString();
    EXPECT_TRUE(StatementPlans::Plan(store, shotChecks[0]).join(u'\n').contains("INDEX Log_Head_Identity"));
    const QStringList eventChecks = run.filter(QStringLiteral("From Power_Event Where"));
    ASSERT_EQ(eventChecks.size(), 1) << run.join(u'\n').toStdString();
    EXPECT_TRUE(StatementPlans::Plan(store, eventChecks[0]).join(u'\n').contains("INDEX Power_Event_Dates"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DownloadStoredChecks,
    ::testing::Values(IndexedStoreCase{"MadeByTheProgram", "", {}},
                      IndexedStoreCase{"MadeBeforeTheIndexes",
                                       "Log_Head_Names Log_Head_Identity Power_Event_Dates",
                                       {"\"Preparing the database...\" [database is locked]",
                                        "\"\" [Log_Head_Identity, Log_Head_Names, Power_Event_Dates]"}},
                      IndexedStoreCase{"MadeBeforeTheDownloadIndexes",
                                       "Log_Head_Identity Power_Event_Dates",
                                       {"\"Preparing the database...\" [database is locked]",
                                        "\"\" [Log_Head_Identity, Log_Head_Names, Power_Event_Dates]"}}),
    [](const ::testing::TestParamInfo<IndexedStoreCase> &info) { return std::string(info.param.name); });

// A start on an old store that another program reads inside a transaction (a report tool, sqlite3
// after "BEGIN; SELECT ..."): SQLite would build an index whole and then wait for the reader at its
// commit, five seconds an index, the window not answering. The start builds none, says once that the
// store could not be changed, and the next start, the reader gone, makes both indexes.
TEST(OldStoreReadByAnotherProgram, IsNotWaitedForAtTheStartAndIndexedAtTheNext)
{
    Db reader;
    LoadNotices notices;
    std::optional<StatementPlans> plans; // the start's, not the making of the store
    std::optional<SqliteWaitMeter> meter;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        MakeStoreWithout(folder, "Log_Head_Identity Power_Event_Dates");
        ASSERT_TRUE(reader.Open(QDir(folder).filePath(QStringLiteral("VQ3500.mdb"))));
        ASSERT_TRUE(reader.Execute(QStringLiteral("BEGIN;")));
        ASSERT_TRUE(reader.OpenRecordset(QStringLiteral("Select Count(*) From Log_Head;")).IsOpen());
        plans.emplace();
        meter.emplace();
    }, notices.Follower());
    // SQLite's wait, measured, not timed.
    ASSERT_TRUE(meter && meter->Active());
    EXPECT_EQ(meter->WaitedMs(), 0) << "the start waited inside SQLite for the reader";
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(plans && plans->Active());
    const QStringList unchanged = r.InfoTexts().filter(QStringLiteral("could not be changed"));
    EXPECT_EQ(unchanged, QStringList({QStringLiteral("The database %1 could not be changed at this start (database is "
                                                     "locked): deleting and downloading logs take longer until it "
                                                     "can be.")
                                          .arg(Globals::DatabasePath)}));
    EXPECT_EQ(plans->Statements().filter(QStringLiteral("Create Index"), Qt::CaseInsensitive), QStringList());
    EXPECT_EQ(notices.told, QStringList()) << "nothing was built";
    EXPECT_EQ(StoreIndexNames(Globals::DatabasePath), QStringList({"Log_Head_Names"}));

    reader.Close();
    ASSERT_TRUE(r.Restart());
    EXPECT_EQ(StoreIndexNames(Globals::DatabasePath),
              QStringList({"Log_Head_Identity", "Log_Head_Names", "Power_Event_Dates"}));
    EXPECT_EQ(r.InfoTexts().filter(QStringLiteral("could not be changed")), QStringList());
    EXPECT_EQ(notices.told, QStringList({"\"Preparing the database...\" [database is locked]",
                                         "\"\" [Log_Head_Identity, Log_Head_Names, Power_Event_Dates]"}));
}

// The red lines of the information log.
QStringList RedLines(const Rig &r)
{
    QStringList red;
    for (const InfoLine &line : r.InfoLines())
        if (line.colour == Red)
            red << line.text;
    return red;
}

// A start while another program writes an old store: SQLite holds the store whole while it writes the
// file (a commit, a large change), which "BEGIN EXCLUSIVE" holds for as long as the test needs. The
// start answers as a start on a free store does: SQLite's wait (measured, not slept) is not taken, no
// box stops it, and the page says once that the store is in use; the store is neither read nor
// changed. The next start, the store let go, checks it and gives it its indexes.
TEST(OldStoreWrittenByAnotherProgram, IsNotWaitedForAtTheStartAndSaidToBeInUse)
{
    Db writer;
    std::optional<SqliteWaitMeter> meter; // the start's waits, not the making of the store
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        MakeStoreWithout(folder, "Log_Head_Identity Power_Event_Dates");
        ASSERT_TRUE(writer.Open(QDir(folder).filePath(QStringLiteral("VQ3500.mdb"))));
        ASSERT_TRUE(writer.Execute(QStringLiteral("BEGIN EXCLUSIVE;")));
        meter.emplace();
    });
    ASSERT_TRUE(meter && meter->Active());
    EXPECT_EQ(meter->WaitedMs(), 0);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.prompts.BoxTexts(), QStringList());
    EXPECT_EQ(RedLines(r), QStringList({QStringLiteral("The database %1 is in use by another program (database is "
                                                       "locked): close that program or let it finish before "
                                                       "downloading logs.")
                                            .arg(Globals::DatabasePath)}));
    EXPECT_TRUE(QFileInfo::exists(QDir(r.dir.path()).filePath(QStringLiteral("VQ3500.LCK"))));
    meter.reset();

    ASSERT_TRUE(writer.Execute(QStringLiteral("ROLLBACK;")));
    writer.Close();
    ASSERT_TRUE(r.Restart());
    EXPECT_EQ(RedLines(r), QStringList());
    EXPECT_EQ(StoreIndexNames(Globals::DatabasePath),
              QStringList({"Log_Head_Identity", "Log_Head_Names", "Power_Event_Dates"}));
}

} // namespace
