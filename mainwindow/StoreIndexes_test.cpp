// A download's checks of what is stored read indexes, not whole tables, on a store the program made
// and on an older one, which the start gives the indexes it lacks.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StatementPlans.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
using namespace SequenceTest;

// The indexes of the store beside its keys, by name.
QStringList StoreIndexNames(const Rig &r)
{
    QStringList names;
    for (DbRecordSet rs = r.Query(QStringLiteral("Select name From sqlite_master Where type = 'index' And sql Is "
                                                 "Not Null Order By name"));
         !rs.Eof(); rs.MoveNext())
        names << rs.TextField(QStringLiteral("name"));
    return names;
}

struct IndexedStoreCase {
    const char *name;
    const char *dropped; // indexes the store is made without ("" for none)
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
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        const QString store = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
        ASSERT_TRUE(modMain::CreateDatabaseFile(store));
        Db db;
        ASSERT_TRUE(db.Open(store));
        for (const QString &index : QString::fromUtf8(c.dropped).split(u' ', Qt::SkipEmptyParts))
            ASSERT_TRUE(db.Execute(QStringLiteral("Drop Index ") + index));
    });
    ASSERT_TRUE(r.started);
    EXPECT_EQ(StoreIndexNames(r), QStringList({"Log_Head_Identity", "Log_Head_Names", "Power_Event_Dates"}));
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
    ::testing::Values(IndexedStoreCase{"MadeByTheProgram", ""},
                      IndexedStoreCase{"MadeBeforeTheIndexes", "Log_Head_Names Log_Head_Identity Power_Event_Dates"},
                      IndexedStoreCase{"MadeBeforeTheDownloadIndexes", "Log_Head_Identity Power_Event_Dates"}),
    [](const ::testing::TestParamInfo<IndexedStoreCase> &info) { return std::string(info.param.name); });

} // namespace
