/*
 * Tests SetGridRow on a 2 x 6 grid whose row 1 is first filled with "old", so the cells a call
 * leaves alone stay visible.
 */
#include "grid/GridRows.h"

#include "grid/Grid.h"

#include <gtest/gtest.h>

namespace
{
QStringList rowTexts(const Grid &g, int row)
{
    QStringList texts;
    for (int c = 0; c < g.Cols(); ++c)
        texts << g.TextMatrix(row, c);
    return texts;
}

Grid &sixColumns(Grid &g)
{
    g.setRows(2);
    g.setCols(6);
    for (int c = 0; c < 6; ++c)
        g.setTextMatrix(1, c, "old");
    return g;
}
} // namespace

TEST(SetGridRow, ShortListRepeatsItsLastValueOnlyWhenFilling)
{
    Grid filled;
    // 2.5 is written as "2.5", and only the filling call copies it into columns 3 to 5.
    SetGridRow(sixColumns(filled), 1, 1, true, {"A", 2.5});
    EXPECT_EQ(rowTexts(filled, 1), (QStringList{"old", "A", "2.5", "2.5", "2.5", "2.5"}));

    Grid kept;
    SetGridRow(sixColumns(kept), 1, 1, false, {"A", 2.5});
    EXPECT_EQ(rowTexts(kept, 1), (QStringList{"old", "A", "2.5", "old", "old", "old"}));
}

TEST(SetGridRow, LongListStopsAtTheLastColumnAndEmptyValuesWriteEmptyText)
{
    Grid g;
    // Starting at column 3, only three of the five values fit, and the null QVariant writes an
    // empty text.
    SetGridRow(sixColumns(g), 1, 3, true, {QVariant(), "b", "c", "d", "e"});
    EXPECT_EQ(rowTexts(g, 1), (QStringList{"old", "old", "old", "", "b", "c"}));

    Grid beyond;
    // Start column 6 equals Cols, so nothing is written and nothing is filled.
    SetGridRow(sixColumns(beyond), 1, 6, true, {"x"});
    EXPECT_EQ(rowTexts(beyond, 1), (QStringList{"old", "old", "old", "old", "old", "old"}));
}
