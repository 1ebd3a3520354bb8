#pragma once
// The table control of the pages and windows, with the members the program's tables use: rows and
// columns of text cells, fixed (heading) rows and columns, per-cell colour and alignment, merging of
// equal neighbouring cells in marked rows, hidden columns, the current cell, the visible row range and
// the cell under the mouse. Row 0 stays in view while the rows below it scroll, unless it is merged.

#include "grid/GridModel.h"

#include <QTableView>

class Grid : public QTableView {
    Q_OBJECT
public:
    // Settings of Cell(): the cell property that a block of cells gets.
    enum CellSetting { CellAlignmentSetting = 2, CellBackColorSetting = 6 };

    explicit Grid(QWidget *parent = nullptr);

    int Rows() const { return m_model.Rows(); }
    void setRows(int rows);
    int Cols() const { return m_model.Cols(); }
    void setCols(int cols);
    int FixedRows() const { return m_model.FixedRows(); }
    void setFixedRows(int n);
    int FixedCols() const { return m_model.FixedCols(); }
    void setFixedCols(int n) { m_model.setFixedCols(n); }

    QString TextMatrix(int row, int col) const { return m_model.TextMatrix(row, col); }
    void setTextMatrix(int row, int col, const QString &text);

    // The current cell and the members that act on it.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void setRow(int row);
    void setCol(int col);
    QString Text() const { return TextMatrix(m_row, m_col); }
    void setText(const QString &text) { setTextMatrix(m_row, m_col, text); }
    QColor CellBackColor() const { return m_model.CellBackColor(m_row, m_col); }
    void setCellBackColor(const QColor &colour) { m_model.setCellBackColor(m_row, m_col, colour); }
    int CellAlignment() const { return m_model.CellAlignment(m_row, m_col); }
    void setCellAlignment(int code) { m_model.setCellAlignment(m_row, m_col, code); }

    // Cell properties by position.
    QColor CellBackColorAt(int row, int col) const { return m_model.CellBackColor(row, col); }
    void setCellBackColorAt(int row, int col, const QColor &colour) { m_model.setCellBackColor(row, col, colour); }
    int CellAlignmentAt(int row, int col) const { return m_model.CellAlignment(row, col); }
    void setCellAlignmentAt(int row, int col, int code) { m_model.setCellAlignment(row, col, code); }
    // Sets one property on the block of cells from (row1, col1) to (row2, col2), corners in any order.
    void setCell(CellSetting setting, int row1, int col1, int row2, int col2, const QVariant &value);

    // Column alignment; column -1 sets every column.
    int ColAlignment(int col) const { return m_model.ColAlignment(col); }
    void setColAlignment(int col, int code);
    bool ColHidden(int col) const { return isColumnHidden(col); }
    void setColHidden(int col, bool hidden);
    // Column width in twips.
    double ColWidth(int col) const;
    void setColWidth(int col, double twips);
    // Sets the widths from the layout's widths in twips, fitted to the room the grid shows: the
    // proportions hold where the texts fit, a column whose text would be cut takes what the text
    // needs and the others give up the room. Columns the layout leaves out share what is left.
    void FitColumns(const QList<QPair<int, double>> &twips);
    // The width in pixels the longest text of a column needs (the heading included); a text merged
    // across columns adds what the spanned columns lack to each of those shown, evenly.
    QList<int> TextNeeds() const;

    // Merging: with MergeCells not 0, equal neighbouring cells of a row marked by MergeRow show as one.
    int MergeCells() const { return m_mergeCells; }
    void setMergeCells(int setting);
    bool MergeRow(int row) const { return m_mergeRows.value(row, false); }
    void setMergeRow(int row, bool merge);
    // Equal cells one above the other in a marked column show as one, among the rows not marked to
    // merge across.
    bool MergeCol(int col) const { return m_mergeCols.value(col, false); }
    void setMergeCol(int col, bool merge);

    // Visible rows: the first scrolled-in data row and the last row in view.
    int TopRow() const;
    void setTopRow(int row);
    int BottomRow() const;

    // The cell under the mouse at its last press or move; -1 outside the cells.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    bool Redraw() const { return m_model.Redraw(); }
    void setRedraw(bool on);
    void Refresh();
    // Empties every cell (texts and cell formats); the size stays.
    void Clear();
    // Shows a table built elsewhere: its cells, column alignments, hidden columns and merge marks. Its
    // texts are made when painted; writing a cell afterwards copies them into the grid first.
    void ShowTable(std::shared_ptr<const TableData> table);

    GridModel &model() { return m_model; }

signals:
    // Button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; position in twips.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int AvailableWidth() const;
    int CellNeed(int row, int col) const;
    void updateHeaderMode();
    void updateSpans();
    void updateSpansOfRow(int row);
    void updateSpansOfCol(int col);
    void trackMouse(const QPoint &pos);
    QModelIndex indexOf(int row, int col) const;

    GridModel m_model;
    int m_row = 0;
    int m_col = 0;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    int m_mergeCells = 0;
    QHash<int, bool> m_mergeRows;
    QHash<int, bool> m_mergeCols;
};
