/*
 * Tests LogTree::Build against Log_Head rows written through the fixture's Log helper. It checks
 * the keys produced for each combination of grouping switches, the order of month folders, and the
 * folder names taken from mixed spellings. The expected keys are the path texts run together, then
 * a space and a one-letter level tag, as in "A1ST1 T". Selected runs a node's NodeCondition as a
 * Where clause to show which SeqNos a folder really picks, including for blank, dash-filled and
 * quoted values.
 */
#include "navigator/LogTree.h"

#include "core/Db.h"
#include "navigator/StoreFixture_test.h"
#include "testsupport/CaseNames.h"

namespace
{

class LogTreeTest : public StoreFixture
{
  protected:
    // The switches go to Build in the order serial, station, user, power. Power defaults to off,
    // so only the power-event test sees its folders.
    LogTree Build(bool serial, bool station, bool user, bool power = false)
    {
        Db db;
        EXPECT_TRUE(db.Open());
        LogTree tree;
        EXPECT_TRUE(tree.Build(db, {serial, station, user, power}));
        return tree;
    }
    // Keys in node-number order, which is the order the expected lists use.
    static QStringList Keys(const LogTree &tree)
    {
        QStringList keys;
        for (int i = 0; i < tree.Count(); ++i)
            keys << tree.At(i).key;
        return keys;
    }
    // The SeqNos the node's condition selects, in order.
    static QList<qint64> Selected(const LogTree &tree, const QString &key)
    {
        const int node = tree.Find(key);
        EXPECT_GE(node, 0) << key.toStdString();
        const NodeCondition c = tree.Condition(node);
        Db db;
        db.Open();
        // The condition's text is appended to the query and its values are bound separately. This
        // is why the root's empty condition selects every row.
        DbRecordSet rs = db.OpenRecordset(
            QStringLiteral("Select SeqNo From Log_Head%1 Order By SeqNo").arg(c.WhereClause()), c.values);
        EXPECT_TRUE(rs.IsOpen()) << rs.Error().toStdString();
        QList<qint64> out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            out << rs.IntField(QStringLiteral("SeqNo"));
        return out;
    }
};

// One combination of ticked boxes and the whole key list it must produce.
struct GroupingCase {
    bool serial, station, user;
    QStringList keys;
};

void PrintTo(const GroupingCase &c, std::ostream *out)
{
    *out << "serial " << c.serial << ", station " << c.station << ", user " << c.user;
}

class LogTreeGrouping : public LogTreeTest, public ::testing::WithParamInterface<GroupingCase>
{
};

TEST_P(LogTreeGrouping, FoldersFollowTheTickedBoxesInCreationOrder)
{
    // The first two logs (types 1 and 11) share every identity field and month, so they part only
    // at the kind level. Under "05/10" the kinds come I, O, D for types 1, 11, 3, which is the
    // tree's own order rather than type-number order.
    Log(1, "A1", "ST1", "U1", "05/10");
    Log(11, "A1", "ST1", "U1", "05/10");
    Log(2, "A1", "ST2", "U2", "12/09");
    Log(3, "B2", "ST1", "U1", "05/10");
    const GroupingCase &c = GetParam();
    EXPECT_EQ(Keys(Build(c.serial, c.station, c.user)), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, LogTreeGrouping,
    ::testing::Values(
        // Months in calendar order ("12/09" before "05/10"), kinds in the tree's order.
        GroupingCase{false, false, false, {"0 #", "12/09 M", "12/09 A", "05/10 M", "05/10 I", "05/10 O", "05/10 D"}},
        GroupingCase{false, false, true,
                     {"0 #", "U1 U", "U105/10 M", "U105/10 I", "U105/10 O", "U105/10 D", "U2 U", "U212/09 M",
                      "U212/09 A"}},
        GroupingCase{true, false, true,
                     {"0 #", "A1 S", "A1U1 U", "A1U105/10 M", "A1U105/10 I", "A1U105/10 O", "A1U2 U", "A1U212/09 M",
                      "A1U212/09 A", "B2 S", "B2U1 U", "B2U105/10 M", "B2U105/10 D"}},
        GroupingCase{true, true, true,
                     {"0 #", "A1 S", "A1ST1 T", "A1ST1U1 U", "A1ST1U105/10 M", "A1ST1U105/10 I", "A1ST1U105/10 O",
                      "A1ST2 T", "A1ST2U2 U", "A1ST2U212/09 M", "A1ST2U212/09 A", "B2 S", "B2ST1 T", "B2ST1U1 U",
                      "B2ST1U105/10 M", "B2ST1U105/10 D"}}),
    [](const ::testing::TestParamInfo<GroupingCase> &info) {
        // Names each case by its ticked switches; for example, {true, false, true} becomes "by
        // serial user" before going through CaseNames::Of.
        return CaseNames::Of(QStringLiteral("%1%2%3").arg(info.param.serial ? QStringLiteral(" serial") : QString(), info.param.station ? QStringLiteral(" station") : QString(), info.param.user ? QStringLiteral(" user") : QString()).prepend(QStringLiteral("by")));
    });

// Month folders come in calendar order; a stored folder that is not two two-digit parts (a store
// edited elsewhere) is no month, whatever its digits read as, and follows them by its text.
TEST_F(LogTreeTest, FoldersThatAreNoMonthFollowTheMonths)
{
    // "12/23" leads "05/24" in calendar order. "+4/24" and "05/-4" are not two two-digit parts, so
    // they follow the months by text, with "+" sorting before "0".
    for (const char *folder : {"06/24", "05/-4", "05/24", "+4/24", "12/23"})
        Log(11, "A", "S", "U", folder);
    QStringList months;
    const LogTree tree = Build(false, false, false);
    for (int i = 0; i < tree.Count(); ++i)
        if (tree.At(i).letter == u'M')
            months << tree.At(i).key;
    EXPECT_EQ(months.join(", ").toStdString(), "12/23 M, 05/24 M, 06/24 M, +4/24 M, 05/-4 M");
}

TEST_F(LogTreeTest, WorkedExampleSelectsItsLogAndNoBystander)
{
    // Each bystander differs from the wanted log in exactly one of station, type or month, so each
    // one tests one part of the kind folder's condition.
    const qint32 log = Log(1, "A1234", "ST-7", "U", "05/10");
    Log(1, "A1234", "ST-8", "U", "05/10");
    Log(2, "A1234", "ST-7", "U", "05/10");
    Log(1, "A1234", "ST-7", "U", "06/10");
    const LogTree tree = Build(true, true, false);
    for (const char *key : {"A1234 S", "A1234ST-7 T", "A1234ST-705/10 M", "A1234ST-705/10 I"})
        EXPECT_GE(tree.Find(key), 0) << key;
    EXPECT_EQ(Selected(tree, "A1234ST-705/10 I"), QList<qint64>{log});
    // The month folder holds the type 1 and type 2 logs of ST-7 in 05/10.
    EXPECT_EQ(Selected(tree, "A1234ST-705/10 M").size(), 2);
    // The root selects all four logs.
    EXPECT_EQ(Selected(tree, "0 #").size(), 4);
    EXPECT_TRUE(tree.Condition(0).IsEmpty());
}

TEST_F(LogTreeTest, PathsThatRunIntoEachOtherGetTwoNodes)
{
    // "AB"+"CD" and "ABC"+"D" run together into the same text "ABCD", yet the tree must keep two
    // station nodes that select different logs.
    const qint32 first = Log(1, "AB", "CD", "U", "05/10");
    const qint32 second = Log(1, "ABC", "D", "U", "05/10");
    const LogTree tree = Build(true, true, false);
    ASSERT_GE(tree.Find("ABCD T"), 0);
    // The second path's station has a key of its own, and each selects its own log.
    QStringList stationKeys;
    for (int i = 0; i < tree.Count(); ++i)
        if (tree.At(i).letter == u'T')
            stationKeys << tree.At(i).key;
    ASSERT_EQ(stationKeys.size(), 2);
    EXPECT_NE(stationKeys[0], stationKeys[1]);
    EXPECT_EQ(Selected(tree, stationKeys[0]), QList<qint64>{first});
    EXPECT_EQ(Selected(tree, stationKeys[1]), QList<qint64>{second});
    // Their month and kind folders below stay apart too.
    const int month = tree.At(tree.Find(stationKeys[1])).children.value(0, -1);
    ASSERT_GE(month, 0);
    const QString kindKey = tree.At(tree.At(month).children.value(0)).key;
    EXPECT_EQ(Selected(tree, kindKey), QList<qint64>{second});
}

TEST_F(LogTreeTest, EmptyIdentitiesShowAsTheirFillersAndStayReachable)
{
    // A blank serial, a serial of 20 dashes and a row with the identity columns unset all end up
    // in the 20-dash serial folder. A log with an empty month is reached through the key "S* M".
    const qint32 blank = Log(11, "", "", "", "05/10");
    const qint32 dashes = Log(11, QString(20, u'-'), QString(16, u'-'), QString(16, u'-'), "05/10");
    // AddLog is called directly, so the serial, station and user columns are left unset rather
    // than given empty text.
    const qint32 nulls = StoreRows::AddLog({{"Types", 11}, {"FolderID", "05/10"}, {"Names", "n"}});
    const qint32 noMonth = Log(11, "S", "T", "U", "");
    const LogTree tree = Build(true, false, false);
    const QString serialDashes = QString(20, u'-') + " S";
    EXPECT_EQ(Selected(tree, serialDashes), (QList<qint64>{blank, dashes, nulls}));
    EXPECT_EQ(Selected(tree, "S S"), QList<qint64>{noMonth});
    EXPECT_EQ(Selected(tree, "S* M"), QList<qint64>{noMonth});
}

TEST_F(LogTreeTest, SpellingsOfOneValueShareAFolderNamedLikeTheFirstLog)
{
    // Stored in this order; sorted as text they would come "XY", "Xy", "xy".
    const qint32 first = Log(1, "Xy", "ST", "U", "05/10");
    const qint32 second = Log(2, "xy", "ST", "U", "05/10");
    // The third log differs from the first in the case of both serial and station, yet it still
    // joins the first log's folders.
    const qint32 third = Log(1, "XY", "st", "U", "05/10");
    const qint32 other = Log(1, "AB", "ST", "U", "05/10");
    const LogTree tree = Build(true, true, false);
    EXPECT_EQ(Keys(tree), (QStringList{"0 #", "AB S", "ABST T", "ABST05/10 M", "ABST05/10 I", "Xy S", "XyST T",
                                       "XyST05/10 M", "XyST05/10 I", "XyST05/10 A"}));
    EXPECT_EQ(tree.At(tree.Find("Xy S")).text, "Xy");
    EXPECT_EQ(Selected(tree, "Xy S"), (QList<qint64>{first, second, third}));
    // Only the two type 1 logs fall in kind I; the type 2 log is in A.
    EXPECT_EQ(Selected(tree, "XyST05/10 I"), (QList<qint64>{first, third}));
    EXPECT_EQ(Selected(tree, "AB S"), QList<qint64>{other});
}

TEST_F(LogTreeTest, AFolderIsNamedLikeItsFirstLogWhicheverKindComesFirst)
{
    // The alarm trend is stored first; grouped by kind, the interval trend's spelling would come first.
    const qint32 first = Log(2, "xy", "ST", "U", "05/10");
    const qint32 second = Log(1, "XY", "ST", "U", "05/10");
    const LogTree tree = Build(true, false, false);
    EXPECT_EQ(Keys(tree), (QStringList{"0 #", "xy S", "xy05/10 M", "xy05/10 I", "xy05/10 A"}));
    EXPECT_EQ(Selected(tree, "xy S"), (QList<qint64>{first, second}));
}

TEST_F(LogTreeTest, ValuesWithQuotesAndBlanksAreBoundNotPasted)
{
    // Values are bound, not pasted into the query text, so quotes and blanks stay part of a serial
    // or station and select only its own log.
    const qint32 quoted = Log(1, "O'Brien", "ROOM 1", "U", "05/10");
    const qint32 bystander = Log(1, "X' Or '1'='1", "ROOM 1", "U", "05/10");
    const LogTree tree = Build(true, true, false);
    EXPECT_EQ(Selected(tree, "O'Brien S"), QList<qint64>{quoted});
    EXPECT_EQ(Selected(tree, "O'BrienROOM 1 T"), QList<qint64>{quoted});
    EXPECT_EQ(Selected(tree, "X' Or '1'='1 S"), QList<qint64>{bystander});
}

TEST_F(LogTreeTest, PowerEventFoldersOnlyWithTheSwitch)
{
    // A type 7 log gets its "R" kind folder only with the power switch on; its month folder shows
    // either way.
    Log(7, "A", "B", "C", "05/10");
    EXPECT_EQ(Keys(Build(false, false, false)), (QStringList{"0 #", "05/10 M"}));
    EXPECT_EQ(Keys(Build(false, false, false, true)), (QStringList{"0 #", "05/10 M", "05/10 R"}));
}

TEST_F(LogTreeTest, EmptyStoreGivesTheRootAlone)
{
    // With no rows the tree still has exactly its root node.
    const LogTree tree = Build(true, true, true);
    ASSERT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.At(0).key, "0 #");
    EXPECT_EQ(tree.At(0).text, "VQ-3500 Data");
}

} // namespace
