#pragma once

#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class Grid;

// The cells and formats of the Data page's preview grid, built without a window and then handed to
// the grid whole. Alignment codes are the grid's (1 left and vertically centred, 4 centred).
class PreviewTable
{
  public:
    static constexpr int Left = 1;
    static constexpr int Centre = 4;
    static inline const QColor Grey{224, 224, 224};

    PreviewTable(int rows = 2, int cols = 2) { Resize(rows, cols); }

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    // Growing keeps the cells; shrinking drops the cells that go.
    void Resize(int rows, int cols);

    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString &text);
    // Values into consecutive cells of a row from `firstCol`, stopping at the last column; with `fill`
    // the last value is repeated up to the last column.
    void SetRow(int row, int firstCol, bool fill, const QStringList &values);
    QStringList Row(int row) const;

    bool MergeCells() const { return m_merge; }
    void SetMergeCells(bool on) { m_merge = on; }
    bool MergeRow(int row) const { return m_mergeRows.contains(row); }
    void SetMergeRow(int row, bool on);
    bool MergeCol(int col) const { return m_mergeCols.contains(col); }
    void SetMergeCol(int col, bool on);

    // Every column's alignment (col -1) or one column's.
    void SetColAlignment(int col, int code);
    // A block of cells (corners inclusive).
    void SetCellAlignment(int row1, int col1, int row2, int col2, int code);
    void SetCellBackColor(int row1, int col1, int row2, int col2, const QColor &colour);
    // What applies to a cell: the last block that covers it, else its column's.
    int AlignmentAt(int row, int col) const;
    QColor BackColorAt(int row, int col) const;

    // The grid takes size, texts, merging and formats.
    void ApplyTo(Grid &grid) const;
    // Only size and texts; the grid keeps its merging, widths and colours (the stub of an empty listing).
    void ApplyTextsTo(Grid &grid) const;

  private:
    struct Block {
        int row1, col1, row2, col2;
        int align;
        QColor colour;
        bool covers(int r, int c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
    };
    int m_rows = 0;
    int m_cols = 0;
    QVector<QString> m_cells;
    bool m_merge = false;
    QSet<int> m_mergeRows;
    QSet<int> m_mergeCols;
    QVector<int> m_colAlign;
    QVector<Block> m_align;
    QVector<Block> m_back;
};
