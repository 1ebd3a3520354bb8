// Every log kind of the kind table has its row in each floor's table of kinds, and no floor has a
// row of a type the kind table does not know: a kind added to one table alone still compiles, and
// its logs would show nothing on the Data page, the Log Browse page or paper.

#include "core/LogKindRegistry.h"
#include "logview/LogKindViews.h"
#include "navigator/LogKinds.h"
#include "print/PrintKinds.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
template <typename Rows> std::set<qint32> TypesOf(const Rows &rows)
{
    std::set<qint32> types;
    for (const auto &row : rows)
        types.insert(row.type);
    return types;
}

TEST(KindRows, EveryRegisteredKindHasItsRowInEachFloorsTable)
{
    for (const LogKindRegistry::LogKind &kind : LogKindRegistry::All()) {
        SCOPED_TRACE(kind.exportTitle);
        const LogKindViews::Row *views = LogKindViews::Find(kind.type);
        ASSERT_NE(views, nullptr);
        EXPECT_NE(views->summary, nullptr);
        EXPECT_TRUE(views->exportGroups || views->exportWhole);
        const PrintKinds::Row *paper = PrintKinds::Find(kind.type);
        ASSERT_NE(paper, nullptr);
        EXPECT_NE(paper->body, nullptr);
        const LogKinds::Row *page = LogKinds::Find(kind.type);
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page->preview, nullptr);
        ASSERT_FALSE(page->icons.empty());
        EXPECT_EQ(LogKinds::IconOf(QLatin1String(page->icons.front().key)), &page->icons.front());
    }
}

TEST(KindRows, NoFloorHasARowOfAnUnknownTypeOrTwoOfOne)
{
    const std::set<qint32> registered = TypesOf(LogKindRegistry::All());
    ASSERT_EQ(registered, (std::set<qint32>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(TypesOf(LogKindViews::All()), registered);
    EXPECT_EQ(LogKindViews::All().size(), registered.size());
    EXPECT_EQ(TypesOf(PrintKinds::All()), registered);
    EXPECT_EQ(PrintKinds::All().size(), registered.size());
    EXPECT_EQ(TypesOf(LogKinds::All()), registered);
    EXPECT_EQ(LogKinds::All().size(), registered.size());
}
} // namespace
