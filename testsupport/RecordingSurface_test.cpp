/*
 * Checks that RecordingSurface measures text with fixed metrics and records each placement, shape
 * and page with the pen, font and fill state in force when it was drawn. The surface also counts
 * pages and fails from a chosen page on. Placements are recorded in call order, and the queries
 * read them back: Texts, FindText and OpsOf by kind.
 */
#include "testsupport/RecordingSurface.h"

#include <gtest/gtest.h>

TEST(RecordingSurface, RecordsPlacementsWithFixedMetrics)
{
    RecordingSurface surface(10000, 8000);
    // At the starting font, "abc" measures 360 wide and 240 high. Setting size 18 and bold doubles
    // both, as the next checks show.
    EXPECT_DOUBLE_EQ(surface.TextWidth(QStringLiteral("abc")), 360);
    EXPECT_DOUBLE_EQ(surface.TextHeight(QStringLiteral("abc")), 240);
    surface.setFontSize(18);
    surface.setFontBold(true);
    EXPECT_DOUBLE_EQ(surface.TextWidth(QStringLiteral("abc")), 720);
    // The height does not depend on the text: even an empty string measures 480 at size 18 bold.
    EXPECT_DOUBLE_EQ(surface.TextHeight(QString()), 480);

    surface.setCurrentX(100);
    surface.setCurrentY(200);
    surface.setForeColor(QColor(255, 0, 0));
    // "ab" at x 100 is 2 × 240 = 480 wide at size 18 bold, so the next placement starts at 580 on
    // the same line.
    surface.Print(QStringLiteral("ab"));
    surface.PrintLine(QStringLiteral("c"));
    // PrintLine returns x to 0 and moves y down one text height: 200 + 480 = 680.
    EXPECT_DOUBLE_EQ(surface.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(surface.CurrentY(), 680);

    ASSERT_EQ(surface.Texts(), QStringList({QStringLiteral("ab"), QStringLiteral("c")}));
    const auto* c = surface.FindText(QStringLiteral("c"));
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->x1, 580);
    EXPECT_DOUBLE_EQ(c->y1, 200);
    EXPECT_DOUBLE_EQ(c->fontSize, 18);
    EXPECT_TRUE(c->bold);
    EXPECT_EQ(c->colour, QColor(255, 0, 0));
    // FindText matches a single placement's whole text, so "abc", which spans two placements, is
    // not found.
    EXPECT_EQ(surface.FindText(QStringLiteral("abc")), nullptr);
}

TEST(RecordingSurface, RecordsShapesPagesAndFailures)
{
    RecordingSurface surface(10000, 8000);
    surface.setDrawWidth(2);
    surface.setDrawStyle(4);
    // The width and style recorded are those set before the call, 2 and 4.
    surface.Line(0, 0, 10, 10, QColor(1, 2, 3));
    surface.setFillStyle(0);
    surface.setFillColor(QColor(9, 9, 9));
    surface.Polygon({{0, 0}, {10, 0}, {5, 5}});
    // This moves to page 2, so the Box after it is recorded on page 2.
    EXPECT_TRUE(surface.NewPage());
    // The invalid QColor is recorded as black, as the last check of this group shows.
    surface.Box(1, 2, 3, 4, QColor(), true);

    const auto lines = surface.OpsOf(RecordingSurface::Kind::Line);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].colour, QColor(1, 2, 3));
    EXPECT_EQ(lines[0].drawWidth, 2);
    EXPECT_EQ(lines[0].drawStyle, 4);
    EXPECT_EQ(surface.OpsOf(RecordingSurface::Kind::Polygon)[0].fillColor, QColor(9, 9, 9));
    const auto boxes = surface.OpsOf(RecordingSurface::Kind::Box);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].page, 2);
    EXPECT_TRUE(boxes[0].filled);
    EXPECT_EQ(boxes[0].colour, QColor(Qt::black));

    // Pages 1 to 3 open normally. The NewPage that would open page 4 fails, after which EndDoc
    // also fails and the count stays at 3.
    surface.failOnPage(4);
    EXPECT_TRUE(surface.NewPage());
    EXPECT_FALSE(surface.NewPage());
    EXPECT_TRUE(surface.Failed());
    EXPECT_FALSE(surface.EndDoc());
    EXPECT_EQ(surface.Pages(), 3);
}
