/*
 * Tests Grid through its model and view. The cases cover row 0 shown as the header, merge spans
 * across rows and down columns, how alignments and colours resolve, Clear, held redraw, scrolling
 * with mouse hit testing, and column fitting.
 */
#include "grid/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{
// A 4 x 3 grid whose cell (r, c) reads "rc".
void fill(Grid &g, int rows = 4, int cols = 3)
{
    g.setRows(rows);
    g.setCols(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.setTextMatrix(r, c, QString::number(r) + QString::number(c));
}
} // namespace

TEST(Grid, HeadingRowRidesInTheHeaderAndTheCellsKeepTheirPlaces)
{
    Grid g;
    fill(g);
    EXPECT_TRUE(g.horizontalHeader()->isVisibleTo(&g));
    // With one fixed row, row 0 sits in the header: the model has 3 rows, header section 1 shows
    // "01", and model row 0 is grid row 1.
    EXPECT_EQ(g.model().rowCount(), 3);
    EXPECT_EQ(g.model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "01");
    EXPECT_EQ(g.model().data(g.model().index(0, 2), Qt::DisplayRole).toString(), "12");

    // Shrinking rows while growing columns keeps (1,2), leaves the new column empty, and ignores
    // writes outside the grid.
    g.setRows(2);
    g.setCols(5);
    EXPECT_EQ(g.TextMatrix(1, 2), "12");
    EXPECT_EQ(g.TextMatrix(1, 4), "");
    EXPECT_EQ(g.TextMatrix(3, 0), "") << "a row that went is gone";
    g.setTextMatrix(7, 0, "outside");
    EXPECT_EQ(g.TextMatrix(7, 0), "");

    // With no fixed row the header hides, and model rows equal grid rows again.
    g.setFixedRows(0);
    EXPECT_FALSE(g.horizontalHeader()->isVisibleTo(&g));
    EXPECT_EQ(g.model().rowCount(), 2);
    EXPECT_EQ(g.model().data(g.model().index(0, 1), Qt::DisplayRole).toString(), "01");
}

TEST(Grid, EqualNeighboursMergeOnlyInMarkedRows)
{
    Grid g;
    g.setRows(3);
    g.setCols(4);
    // With merge setting 2 and rows 0 and 2 marked, runs of equal non-empty neighbours span:
    // "Head" x 3 spans 3 and "c" x 2 spans 2. Row 1's "b" x 3 stays unmerged.
    g.setMergeCells(2);
    const QStringList row0{"Head", "Head", "Head", "X"};
    const QStringList row1{"a", "b", "b", "b"};
    const QStringList row2{"c", "c", "", ""};
    for (int c = 0; c < 4; ++c) {
        g.setTextMatrix(0, c, row0[c]);
        g.setTextMatrix(1, c, row1[c]);
        g.setTextMatrix(2, c, row2[c]);
    }
    g.setMergeRow(0, true);
    g.setMergeRow(2, true);
    // A merged heading row stays a cell row, so grid row r is view row r.
    EXPECT_FALSE(g.model().headerMode());
    EXPECT_EQ(g.columnSpan(0, 0), 3);
    EXPECT_EQ(g.columnSpan(0, 3), 1);
    EXPECT_EQ(g.columnSpan(1, 1), 1) << "row 1 is not marked";
    EXPECT_EQ(g.columnSpan(2, 0), 2);
    EXPECT_EQ(g.columnSpan(2, 2), 1) << "empty cells are not merged";

    // Changing the middle "Head" splits the run into single cells, and setting 0 turns merging
    // off.
    g.setTextMatrix(0, 1, "Other");
    EXPECT_EQ(g.columnSpan(0, 0), 1);
    EXPECT_EQ(g.columnSpan(0, 2), 1);
    g.setMergeCells(0);
    EXPECT_EQ(g.columnSpan(2, 0), 1);
}

TEST(Grid, EqualCellsMergeDownMarkedColumnsBelowTheRowsThatMergeAcross)
{
    Grid g;
    g.setRows(6);
    g.setCols(3);
    g.setMergeCells(2);
    const QStringList col2{"Value", "same", "-----", "-----", "-----", "x"};
    for (int r = 0; r < 6; ++r) {
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, r == 1 ? QStringLiteral("same") : QString());
        g.setTextMatrix(r, 2, col2[r]);
    }
    g.setMergeRow(0, true);
    g.setMergeRow(1, true);
    // Column 2 merges its three "-----" cells in rows 2 to 4. Its "same" in row 1 is not counted
    // because row 1 already merges across.
    g.setMergeCol(2, true);
    EXPECT_EQ(g.columnSpan(1, 1), 2) << "row 1 merges across";
    EXPECT_EQ(g.rowSpan(1, 2), 1) << "a cell of a row merged across stays out of the column's runs";
    EXPECT_EQ(g.rowSpan(2, 2), 3);
    EXPECT_EQ(g.rowSpan(5, 2), 1);
    EXPECT_EQ(g.rowSpan(2, 0), 1) << "column 0 is not marked";
    g.setTextMatrix(3, 2, "other");
    EXPECT_EQ(g.rowSpan(2, 2), 1);
    g.setMergeCol(2, false);
    EXPECT_EQ(g.rowSpan(4, 2), 1);
}

TEST(Grid, AlignmentOfColumnsCellsAndBlocks)
{
    Grid g;
    fill(g);
    // Column -1 sets every column to 4, then column 1 to 1. The block from (2,2) to (1,1) gets 7,
    // and the current cell (3,2) gets 0.
    g.setColAlignment(-1, 4);
    g.setColAlignment(1, 1);
    g.setCell(Grid::CellAlignmentSetting, 2, 2, 1, 1, 7);
    g.setRow(3);
    g.setCol(2);
    g.setCellAlignment(0);

    EXPECT_EQ(g.model().EffectiveAlignment(3, 0), 4);
    EXPECT_EQ(g.model().EffectiveAlignment(3, 1), 1);
    EXPECT_EQ(g.model().EffectiveAlignment(1, 1), 7);
    EXPECT_EQ(g.model().EffectiveAlignment(2, 2), 7);
    EXPECT_EQ(g.model().EffectiveAlignment(3, 2), 0);
    // The model is in header mode, so grid row r is model row r - 1.
    const auto shown = [&](int gridRow, int col) {
        return g.model().data(g.model().index(gridRow - 1, col), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    // Traced through toQtAlignment: 4 gives HCenter|VCenter, 1 gives Left|VCenter, 7 gives
    // Right|VCenter, and 0 gives Left|Top.
    EXPECT_EQ(shown(3, 0), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(shown(3, 1), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(shown(2, 2), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(shown(3, 2), Qt::AlignLeft | Qt::AlignTop);
}

TEST(Grid, ColoursClearAndCurrentCell)
{
    Grid g;
    fill(g);
    // The block colours cells (1,0) to (1,2), and the current cell (2,1) is red; Text reads that
    // current cell, "21".
    g.setCell(Grid::CellBackColorSetting, 1, 0, 1, 2, QColor(224, 224, 224));
    g.setRow(2);
    g.setCol(1);
    g.setCellBackColor(Qt::red);
    EXPECT_EQ(g.CellBackColorAt(1, 2), QColor(224, 224, 224));
    EXPECT_EQ(g.CellBackColorAt(2, 1), QColor(Qt::red));
    EXPECT_FALSE(g.CellBackColorAt(3, 1).isValid()) << "no colour: the grid's background";
    EXPECT_EQ(g.Text(), "21");

    // Clear keeps the 4 x 3 size and drops texts and colours.
    g.Clear();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), "");
    EXPECT_FALSE(g.CellBackColorAt(2, 1).isValid());
}

TEST(Grid, HeldRedrawSendsOneResetInsteadOfOneSignalPerCell)
{
    Grid g;
    g.setRows(1);
    g.setCols(3);
    QSignalSpy changed(&g.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&g.model(), &QAbstractItemModel::modelReset);
    // With redraw held, growing to 2001 rows and 6000 writes send no signal at all.
    g.setRedraw(false);
    g.setRows(2001);
    for (int r = 1; r <= 2000; ++r)
        for (int c = 0; c < 3; ++c)
            g.setTextMatrix(r, c, QString::number(r * 10 + c));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    // Releasing sends exactly one reset. Model row 1999 is grid row 2000, whose column 2 holds
    // 2000 * 10 + 2 = 20002.
    g.setRedraw(true);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(g.model().rowCount(), 2000);
    EXPECT_EQ(g.model().data(g.model().index(1999, 2), Qt::DisplayRole).toString(), "20002");
}

TEST(Grid, VisibleRowsAndTheCellUnderTheMouse)
{
    Grid g;
    g.resize(300, 200);
    fill(g, 1000, 3);
    g.show();
    QApplication::processEvents();

    // At 200 pixels high, the test expects between 1 and 19 rows below row 500 to be visible.
    g.setTopRow(500);
    EXPECT_EQ(g.TopRow(), 500);
    EXPECT_GT(g.BottomRow(), 500);
    EXPECT_LT(g.BottomRow(), 520);

    QSignalSpy down(&g, &Grid::MouseDown);
    // visualRect takes a model index, so grid row 502 is first mapped to its model row.
    const QRect cell = g.visualRect(g.model().index(g.model().modelRow(502), 1));
    // The right-button press with Shift is expected to arrive as MouseDown(2, 1) and to set
    // MouseRow to 502 and MouseCol to 1.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(cell.center()), g.viewport()->mapToGlobal(cell.center()),
                      Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(g.viewport(), &press);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).toInt(), 2);
    EXPECT_EQ(down.at(0).at(1).toInt(), 1);
    EXPECT_EQ(g.MouseRow(), 502);
    EXPECT_EQ(g.MouseCol(), 1);
}

namespace
{
// Each column is at least as wide as its texts need (the heading row rides in the header).
void ExpectTextsFit(const Grid &g, int fromRow)
{
    // Each column must be strictly wider than its widest text in the rows checked.
    const QFontMetrics fm = g.fontMetrics();
    for (int c = 0; c < g.Cols(); ++c)
        for (int r = fromRow; r < g.Rows(); ++r)
            EXPECT_GT(g.columnWidth(c), fm.horizontalAdvance(g.TextMatrix(r, c))) << r << "," << c;
}

int TableWidth(const Grid &g)
{
    int w = 0;
    for (int c = 0; c < g.Cols(); ++c)
        w += g.columnWidth(c);
    return w;
}
} // namespace

TEST(GridFit, ACutColumnTakesItsNeedAndTheOthersGiveUpTheRoom)
{
    Grid g;
    g.resize(400, 300);
    g.setRows(3);
    g.setCols(4);
    const QStringList heading{"No", "Date/Time", "CH4", "O2"};
    const QStringList row1{"361", "10 Jun 2024 10:10:10", "5", "20.9"};
    for (int c = 0; c < 4; ++c) {
        g.setTextMatrix(0, c, heading[c]);
        g.setTextMatrix(1, c, row1[c]);
        g.setTextMatrix(2, c, QString::number(c));
    }
    // The date column's share is far too small for its text; the others are generous, and all four
    // add up to more than the grid shows.
    g.FitColumns({{0, 2000}, {1, 200}, {2, 2000}, {3, 2000}});
    ExpectTextsFit(g, 1);
    EXPECT_GE(g.columnWidth(1), g.horizontalHeader()->sectionSizeHint(1));
    // The table keeps to the room the grid shows; columns 0, 2 and 3 keep equal shares.
    EXPECT_LE(TableWidth(g), g.maximumViewportSize().width());
    EXPECT_GE(TableWidth(g), g.maximumViewportSize().width() - 4);
    EXPECT_LE(std::abs(g.columnWidth(0) - g.columnWidth(2)), 1);
    EXPECT_LE(std::abs(g.columnWidth(2) - g.columnWidth(3)), 1);
}

TEST(GridFit, AMergedHeadingSitsOverItsColumnsInsideTheGrid)
{
    Grid g;
    g.resize(500, 300);
    g.setRows(3);
    g.setCols(5);
    g.setMergeCells(2);
    const QStringList heading{"Property", "Value", "Value", "Value", "Value"};
    const QStringList name{"Name", "ss02090000_VQ35-0001_STATION-NORTH", "ss02090000_VQ35-0001_STATION-NORTH",
                           "ss02090000_VQ35-0001_STATION-NORTH", "ss02090000_VQ35-0001_STATION-NORTH"};
    const QStringList gas{"Gas", "CH4(100.0%LEL)", "O2(25.0vol%)", "CO(500ppm)", "H2S(30.0ppm)"};
    for (int c = 0; c < 5; ++c) {
        g.setTextMatrix(0, c, heading[c]);
        g.setTextMatrix(1, c, name[c]);
        g.setTextMatrix(2, c, gas[c]);
    }
    g.setMergeRow(0, true);
    g.setMergeRow(1, true);
    // Shares that add up to more than the grid (0.25 + 3 x 0.35 of 7500 twips, the last one unset).
    g.FitColumns({{0, 1875}, {1, 2625}, {2, 2625}, {3, 2625}});
    ExpectTextsFit(g, 2);
    const QFontMetrics fm = g.fontMetrics();
    EXPECT_GT(TableWidth(g) - g.columnWidth(0), fm.horizontalAdvance(name[1]));
    EXPECT_LE(TableWidth(g), g.maximumViewportSize().width());
}

// A text merged across columns of which some are hidden gets its room from the columns shown.
TEST(GridFit, AMergedTextOverHiddenColumnsFitsTheColumnsShown)
{
    Grid g;
    g.resize(300, 200);
    g.setRows(2);
    g.setCols(5);
    g.setMergeCells(2);
    const QString span = QStringLiteral("5/10/2024 8:00:00 AM to 5/10/2024 8:22:00 AM");
    g.setTextMatrix(0, 0, QStringLiteral("Sampling Date/Time"));
    g.setTextMatrix(1, 0, QStringLiteral("Gas"));
    for (int c = 1; c < 5; ++c) {
        g.setTextMatrix(0, c, span);
        g.setTextMatrix(1, c, QStringLiteral("CH4"));
    }
    g.setMergeRow(0, true);
    // With columns 3 and 4 hidden, the merged span must fit in columns 1 and 2 alone, plus 6
    // pixels.
    g.setColHidden(3, true);
    g.setColHidden(4, true);
    g.FitColumns({{0, 1000}, {1, 1000}, {2, 1000}});
    const QFontMetrics fm = g.fontMetrics();
    EXPECT_GE(g.columnWidth(1) + g.columnWidth(2), fm.horizontalAdvance(span) + 6);
}
