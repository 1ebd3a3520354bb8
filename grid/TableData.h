#pragma once
// A table as plain data: its cells' texts and formats (background colour, alignment), hidden columns
// and merge marks, with row 0 the heading row. The viewers' builders make one without a window;
// a Grid shows it, the print engine prints it and tests read it. A large table makes a cell's text
// only when the cell is asked for, so a 54,000-row trend costs its compact rows and no strings.

#include "core/DateValue.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class TableData
{
  public:
    virtual ~TableData() = default;

    // Grid rows, the heading row included, and columns.
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual QString Text(int row, int col) const = 0;
    // The cell's own background; invalid for none.
    virtual QColor BackColor(int row, int col) const;
    // The cell's own alignment code (as Grid's), -1 for its column's.
    virtual int Alignment(int row, int col) const;
    // The moment a row stands for, in a table whose rows are times (a trend); nothing otherwise.
    virtual std::optional<DateValue> RowTime(int row) const;

    // Column alignment codes (-1 general), hidden columns and merging, as Grid takes them.
    int ColAlignment(int col) const { return m_colAlign.value(col, -1); }
    void setColAlignment(int col, int code);
    bool ColHidden(int col) const { return m_hidden.value(col, false); }
    void setColHidden(int col, bool hidden) { m_hidden[col] = hidden; }
    int MergeCells() const { return m_mergeCells; }
    void setMergeCells(int setting) { m_mergeCells = setting; }
    bool MergeRow(int row) const { return m_mergeRows.value(row, false); }
    void setMergeRow(int row, bool merge) { m_mergeRows[row] = merge; }
    QList<int> MergedRows() const;

    // The texts of one row, all columns.
    QStringList RowTexts(int row) const;

  private:
    QHash<int, int> m_colAlign;
    QHash<int, bool> m_hidden;
    QHash<int, bool> m_mergeRows;
    int m_mergeCells = 0;
};

// A table whose every text is kept: summaries, event and history tables, anything of a few hundred
// rows. Its members are named as Grid's, so a builder writes it as it would write a grid.
class TextTable : public TableData
{
  public:
    TextTable(int rows = 0, int cols = 0);

    int Rows() const override { return m_rows; }
    int Cols() const override { return m_cols; }
    QString Text(int row, int col) const override { return TextMatrix(row, col); }
    QColor BackColor(int row, int col) const override { return m_back.value(Key(row, col)); }
    int Alignment(int row, int col) const override { return m_align.value(Key(row, col), -1); }

    // Growing keeps the cells that stay; shrinking drops the cells that go.
    void setRows(int rows) { Resize(rows, m_cols); }
    void setCols(int cols) { Resize(m_rows, cols); }
    // Drops every text and cell format; the size stays.
    void Clear();

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // Writes texts from startCol on; texts past the last column are dropped. With fillToEnd the columns
    // after the last text repeat it up to the last column.
    void setRow(int row, int startCol, bool fillToEnd, const QStringList &texts);
    QColor CellBackColorAt(int row, int col) const { return BackColor(row, col); }
    void setCellBackColorAt(int row, int col, const QColor &colour);
    void setCellAlignmentAt(int row, int col, int code);
    // The same format over a block of cells, corners in any order.
    void setBlockAlignment(int row1, int col1, int row2, int col2, int code);
    void setBlockBackColor(int row1, int col1, int row2, int col2, const QColor &colour);

  private:
    void Resize(int rows, int cols);
    bool Inside(int row, int col) const { return row >= 0 && col >= 0 && row < m_rows && col < m_cols; }
    static qint64 Key(int row, int col) { return qint64(row) << 20 | col; }

    int m_rows = 0;
    int m_cols = 0;
    QVector<QString> m_text;
    QHash<qint64, QColor> m_back;
    QHash<qint64, int> m_align;
};
