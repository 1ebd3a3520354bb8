/*
 * Holds a row-major text grid together with merge flags, per-column alignments and lists of
 * alignment and colour blocks, all filled without a window and then copied into a Grid. Blocks are
 * only ever appended, and the last block that covers a cell wins, so later calls override earlier
 * ones where they overlap. ApplyTo sends the whole state to the grid. ApplyTextsTo sends only size
 * and texts. Both do so with redraw turned off until the end.
 */
#include "navigator/PreviewTable.h"

#include "grid/Grid.h"

void PreviewTable::Resize(int rows, int cols)
{
    // The cells are copied into a fresh vector because the row stride changes with the column
    // count. For example, going from 2x3 to 2x2 moves cell (1,0) from index 3 to index 2.
    QVector<QString> cells(rows * cols);
    for (int r = 0; r < qMin(rows, m_rows); ++r)
        for (int c = 0; c < qMin(cols, m_cols); ++c)
            cells[r * cols + c] = m_cells.at(r * m_cols + c);
    m_cells = cells;
    m_rows = rows;
    m_cols = cols;
    // New columns start at -1, meaning no column alignment; existing columns keep theirs.
    m_colAlign.resize(cols, -1);
}

QString PreviewTable::Text(int row, int col) const
{
    // Reads outside the table give an empty string, and SetText ignores writes outside it.
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return QString();
    return m_cells.at(row * m_cols + col);
}

void PreviewTable::SetText(int row, int col, const QString &text)
{
    if (row >= 0 && col >= 0 && row < m_rows && col < m_cols)
        m_cells[row * m_cols + col] = text;
}

void PreviewTable::SetRow(int row, int firstCol, bool fill, const QStringList &values)
{
    int col = firstCol;
    for (const QString &v : values) {
        if (col >= m_cols)
            return;
        SetText(row, col++, v);
    }
    // With fill, the values {a, b} from column 1 of 5 give a, b, b, b in columns 1 to 4. If the
    // values already ran past the last column, the early return skips the fill.
    if (fill && !values.isEmpty())
        for (; col < m_cols; ++col)
            SetText(row, col, values.last());
}

QStringList PreviewTable::Row(int row) const
{
    QStringList out;
    for (int c = 0; c < m_cols; ++c)
        out << Text(row, c);
    return out;
}

void PreviewTable::SetMergeRow(int row, bool on)
{
    if (on)
        m_mergeRows.insert(row);
    else
        m_mergeRows.remove(row);
}

void PreviewTable::SetMergeCol(int col, bool on)
{
    if (on)
        m_mergeCols.insert(col);
    else
        m_mergeCols.remove(col);
}

void PreviewTable::SetColAlignment(int col, int code)
{
    // Any negative col sets every column.
    for (int c = 0; c < m_cols; ++c)
        if (col < 0 || c == col)
            m_colAlign[c] = code;
}

void PreviewTable::SetCellAlignment(int row1, int col1, int row2, int col2, int code)
{
    // Blocks are not clipped to the table, so a block outside it simply covers no cell.
    m_align.append({row1, col1, row2, col2, code, QColor()});
}

void PreviewTable::SetCellBackColor(int row1, int col1, int row2, int col2, const QColor &colour)
{
    m_back.append({row1, col1, row2, col2, -1, colour});
}

int PreviewTable::AlignmentAt(int row, int col) const
{
    // The search runs newest first, so the most recent block that covers the cell wins.
    for (auto it = m_align.crbegin(); it != m_align.crend(); ++it)
        if (it->covers(row, col))
            return it->align;
    // A column outside the table gives -1.
    return m_colAlign.value(col, -1);
}

QColor PreviewTable::BackColorAt(int row, int col) const
{
    for (auto it = m_back.crbegin(); it != m_back.crend(); ++it)
        if (it->covers(row, col))
            return it->colour;
    return QColor();
}

void PreviewTable::ApplyTextsTo(Grid &grid) const
{
    // Redraw stays off while every cell is written and comes back on at the end.
    grid.setRedraw(false);
    grid.setCols(m_cols);
    grid.setRows(m_rows);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            grid.setTextMatrix(r, c, Text(r, c));
    grid.setRedraw(true);
}

void PreviewTable::ApplyTo(Grid &grid) const
{
    grid.setRedraw(false);
    grid.Clear();
    grid.setCols(m_cols);
    grid.setRows(m_rows);
    grid.setMergeCells(m_merge ? 2 : 0);
    for (int r = 0; r < m_rows; ++r)
        grid.setMergeRow(r, MergeRow(r));
    for (int c = 0; c < m_cols; ++c) {
        grid.setMergeCol(c, MergeCol(c));
        grid.setColAlignment(c, m_colAlign.at(c));
    }
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            grid.setTextMatrix(r, c, Text(r, c));
            // This is the same newest-first search as AlignmentAt but without the column fallback.
            // The column alignment was already set above, and cells that no block covers keep it.
            for (auto it = m_align.crbegin(); it != m_align.crend(); ++it) {
                if (it->covers(r, c)) {
                    grid.setCellAlignmentAt(r, c, it->align);
                    break;
                }
            }
            const QColor back = BackColorAt(r, c);
            if (back.isValid())
                grid.setCellBackColorAt(r, c, back);
        }
    }
    grid.setRedraw(true);
}
