/*
 * Tests a TextTable's row filling and column resizing, and a Grid showing a TableData. The grid
 * asks the table for texts only when they are needed. It takes the table's hidden columns,
 * alignment, colors and row-0 header texts. On a write it copies the table's texts and colors, so
 * the shown table stays unchanged.
 */
#include "grid/Grid.h"
#include "grid/TableData.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace
{
// A table of a million rows whose texts exist only when asked for; it counts the asks.
class CountingTable : public TableData
{
  public:
    int Rows() const override { return 1000000; }
    int Cols() const override { return 3; }
    QString Text(int row, int col) const override
    {
        ++asked;
        // Row 0 gives the header texts ("H0" for column 0); other rows give "row/col", so cell
        // (999999, 1) reads "999999/1".
        return row == 0 ? QStringLiteral("H%1").arg(col) : QStringLiteral("%1/%2").arg(row).arg(col);
    }
    QColor BackColor(int row, int col) const override { return row == 5 && col == 1 ? QColor(255, 0, 0) : QColor(); }
    mutable int asked = 0;
};
} // namespace

TEST(TextTable, RowsFillToTheEndAndShrinkingDropsFormats)
{
    TextTable t(3, 4);
    // Writing starts at column 1. With true, the last text repeats to the row's end: columns 1..3
    // get a, b, b.
    t.setRow(1, 1, true, {"a", "b"});
    EXPECT_EQ(t.RowTexts(1), (QStringList{"", "a", "b", "b"}));
    // With false, nothing is repeated, and texts past the last column are dropped.
    t.setRow(2, 2, false, {"x", "y", "dropped"});
    EXPECT_EQ(t.RowTexts(2), (QStringList{"", "", "x", "y"}));
    t.setBlockBackColor(1, 1, 2, 3, QColor(1, 2, 3));
    // Shrinking to 2 columns drops the colors of columns 2 and 3, so growing back brings nothing.
    t.setCols(2);
    EXPECT_EQ(t.BackColor(1, 1), QColor(1, 2, 3));
    EXPECT_FALSE(t.BackColor(1, 3).isValid());
    t.setCols(4);
    EXPECT_FALSE(t.BackColor(1, 3).isValid()) << "a column that went and came back holds nothing";
    EXPECT_EQ(t.Text(1, 3), "");
}

TEST(GridShowsATable, TextsAreMadeOnlyForWhatIsAskedAndAWriteCopiesTheTable)
{
    auto table = std::make_shared<CountingTable>();
    table->setColHidden(2, true);
    table->setColAlignment(-1, 4);
    Grid g;
    g.resize(300, 200);
    g.ShowTable(table);
    EXPECT_EQ(g.Rows(), 1000000);
    // The 1000 bound leaves room for texts the 300x200 view fetches to paint its visible rows.
    EXPECT_LT(table->asked, 1000) << "showing a table makes no text of its own";
    EXPECT_EQ(g.TextMatrix(999999, 1), "999999/1");
    EXPECT_EQ(g.CellBackColorAt(5, 1), QColor(255, 0, 0));
    EXPECT_TRUE(g.ColHidden(2));
    EXPECT_EQ(g.ColAlignment(0), 4);
    EXPECT_EQ(g.model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "H0");

    auto small = std::make_shared<TextTable>(3, 2);
    small->setRow(1, 0, false, {"a", "b"});
    small->setCellBackColorAt(2, 1, QColor(0, 0, 255));
    g.ShowTable(small);
    g.setTextMatrix(2, 0, "written");
    EXPECT_EQ(g.TextMatrix(1, 1), "b") << "the table's texts were copied before the write";
    EXPECT_EQ(g.TextMatrix(2, 0), "written");
    EXPECT_EQ(g.CellBackColorAt(2, 1), QColor(0, 0, 255));
    EXPECT_EQ(small->Text(2, 0), "") << "the shown table itself is not changed";
    // The new table's column 2 was never hidden, so nothing hidden is left from the previous
    // table.
    EXPECT_FALSE(g.ColHidden(2));
}
