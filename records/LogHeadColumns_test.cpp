#include "records/LogHeadColumns.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "testsupport/StatementPlans.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace
{
// The stores the check of a stored log runs on: the program's own, whose identity columns compare
// without regard to letter case, and one made elsewhere whose columns compare exactly; each with its
// index and without (an older store, or one the start could not change).
struct StoredCheckStore {
    const char *name;
    bool caseBlind;
    bool indexed;
};

const StoredCheckStore StoredCheckStores[] = {
    {"ProgramStore", true, true},
    {"ProgramStoreWithoutItsIndex", true, false},
    {"StoreComparingExactly", false, true},
    {"StoreComparingExactlyWithoutIndex", false, false},
};

void PrintTo(const StoredCheckStore &store, std::ostream *out)
{
    *out << store.name;
}

// The store at `path`: the program's statements, or the same with the text columns declared plain
// TEXT; without Log_Head_Identity when not indexed.
bool MakeStoredCheckStore(const QString &path, const StoredCheckStore &store)
{
    QStringList statements = DatabaseSchema::CreateStatements();
    if (!store.caseBlind)
        statements.replaceInStrings(QStringLiteral(" COLLATE NOCASE"), QString());
    statements << DatabaseSchema::IndexStatements();
    Db db;
    return DatabaseSchema::BuildDatabaseFile(path, statements) && db.Open(path) &&
           (store.indexed || db.Execute(QStringLiteral("Drop Index Log_Head_Identity")));
}

// A stored snap shot of 1 May 2024 10:10:00 and the header it is looked up with.
struct StoredCheckCase {
    const char *name;
    const char *storedUser; // nullptr: NULL
    const char *serial;
    const char *user;
    const char *station;
    DataType type;
    double secondsLater;
    bool foundCaseBlind; // on a store comparing without regard to letter case
    bool foundExactly;   // on one comparing exactly
};

void PrintTo(const StoredCheckCase &c, std::ostream *out)
{
    *out << c.name;
}

const StoredCheckCase StoredCheckCases[] = {
    {"SameLog", "Operator-1", "VQ35-0001234", "Operator-1", "Station-Main", SnapShotData, 0, true, true},
    {"OtherLetterCase", "Operator-1", "vq35-0001234", "OPERATOR-1", "station-main", SnapShotData, 0, true, false},
    {"WithinHalfASecond", "Operator-1", "VQ35-0001234", "Operator-1", "Station-Main", SnapShotData, 0.4, true, true},
    {"HalfASecondBefore", "Operator-1", "VQ35-0001234", "Operator-1", "Station-Main", SnapShotData, -0.4, true, true},
    {"ASecondLater", "Operator-1", "VQ35-0001234", "Operator-1", "Station-Main", SnapShotData, 1, false, false},
    {"OtherKind", "Operator-1", "VQ35-0001234", "Operator-1", "Station-Main", IntervalTrend, 0, false, false},
    {"OtherSerial", "Operator-1", "VQ35-0001235", "Operator-1", "Station-Main", SnapShotData, 0, false, false},
    {"OtherStation", "Operator-1", "VQ35-0001234", "Operator-1", "Station-Side", SnapShotData, 0, false, false},
    {"TrailingSpace", "Operator-1", "VQ35-0001234", "Operator-1 ", "Station-Main", SnapShotData, 0, false, false},
    {"StoredUserNullLookedUpEmpty", nullptr, "VQ35-0001234", "", "Station-Main", SnapShotData, 0, false, false},
    {"StoredUserEmptyLookedUpEmpty", "", "VQ35-0001234", "", "Station-Main", SnapShotData, 0, true, true},
};

class StoredCheck : public ::testing::TestWithParam<std::tuple<StoredCheckCase, StoredCheckStore>>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("VQ3500.mdb"));
        ASSERT_TRUE(MakeStoredCheckStore(path, std::get<1>(GetParam())));
        ASSERT_TRUE(db.Open(path));
    }

    static DateValue May1()
    {
        return *DateValue::fromParts(2024, 5, 1, 10, 10, 0);
    }

    bool Store(const char *user)
    {
        return db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, SerialNo, UserID, StationID, Types, Dates) "
                                         "Values (7, 'VQ35-0001234', ?, 'Station-Main', 11, ?)"),
                          {user ? QVariant(QString::fromUtf8(user)) : Db::Null(), Db::DateParam(May1())});
    }

    QTemporaryDir dir;
    QString path;
    Db db;
};

// The check finds a log exactly where it found it before the index: the index changes the reading,
// never the result.
TEST_P(StoredCheck, FindsTheLogAsTheStoreCompares)
{
    const StoredCheckCase &c = std::get<0>(GetParam());
    const StoredCheckStore &store = std::get<1>(GetParam());
    ASSERT_TRUE(Store(c.storedUser));
    LogHeaderFields header;
    header.SerialNo = QString::fromUtf8(c.serial);
    header.UserID = QString::fromUtf8(c.user);
    header.StationID = QString::fromUtf8(c.station);
    header.Dates = May1().addSeconds(c.secondsLater);
    bool stored = !(store.caseBlind ? c.foundCaseBlind : c.foundExactly);
    ASSERT_TRUE(LogHeadColumns::FindStored(db, header, c.type, stored)) << db.LastError().toStdString();
    EXPECT_EQ(stored, store.caseBlind ? c.foundCaseBlind : c.foundExactly);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredCheck, ::testing::Combine(::testing::ValuesIn(StoredCheckCases), ::testing::ValuesIn(StoredCheckStores)),
    [](const ::testing::TestParamInfo<StoredCheck::ParamType> &info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class StoredCheckPlan : public ::testing::TestWithParam<StoredCheckStore>
{
};

// The check reads the index, whatever the store holds, where the store has it (its columns' own
// collation: the store comparing exactly too); without it, it reads the table whole.
TEST_P(StoredCheckPlan, ReadsTheIdentityIndexWhereTheStoreHasIt)
{
    const StoredCheckStore &store = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(MakeStoredCheckStore(path, store));
    StatementPlans plans;
    ASSERT_TRUE(plans.Active());
    Db db;
    ASSERT_TRUE(db.Open(path));
    LogHeaderFields header;
    header.SerialNo = QStringLiteral("VQ35-0001234");
    header.Dates = *DateValue::fromParts(2024, 5, 1);
    bool stored = true;
    ASSERT_TRUE(LogHeadColumns::FindStored(db, header, SnapShotData, stored));
    EXPECT_FALSE(stored);
    const QStringList checks = plans.Statements().filter(QStringLiteral("From Log_Head"), Qt::CaseInsensitive);
    ASSERT_EQ(checks.size(), 1) << plans.Statements().join(u'\n').toStdString();
    const QStringList plan = StatementPlans::Plan(path, checks[0]);
    ASSERT_EQ(plan.size(), 1) << plan.join(u'\n').toStdString();
    if (store.indexed)
        EXPECT_EQ(plan[0], "SEARCH Log_Head USING COVERING INDEX Log_Head_Identity (SerialNo=? AND UserID=? AND "
                           "StationID=? AND Types=? AND Dates>? AND Dates<?)");
    else
        EXPECT_EQ(plan[0], "SCAN Log_Head");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoredCheckPlan, ::testing::ValuesIn(StoredCheckStores),
                         [](const ::testing::TestParamInfo<StoredCheckStore> &info) {
                             return std::string(info.param.name);
                         });
} // namespace
