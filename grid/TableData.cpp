/*
 * Gives TableData its defaults (no own colour, no own alignment, no row time) and its column,
 * hidden and merge settings. TextTable keeps every text in a flat row-major vector and its formats
 * in sparse hashes keyed as row << 20 | col. TextTable resizes keeping the overlap, ignores writes
 * outside its size, and sets formats cell by cell or over a block.
 */
#include "grid/TableData.h"

#include <algorithm>

QColor TableData::BackColor(int, int) const
{
    return QColor();
}

int TableData::Alignment(int, int) const
{
    return -1;
}

std::optional<DateValue> TableData::RowTime(int) const
{
    return std::nullopt;
}

void TableData::setColAlignment(int col, int code)
{
    // A column of 0 or more is set on its own, even past Cols, because the hash has no bound. A
    // negative column sets every current column.
    if (col >= 0) {
        m_colAlign[col] = code;
        return;
    }
    for (int c = 0; c < Cols(); ++c)
        m_colAlign[c] = code;
}

QList<int> TableData::MergedRows() const
{
    QList<int> rows;
    for (auto it = m_mergeRows.cbegin(); it != m_mergeRows.cend(); ++it)
        if (it.value())
            rows << it.key();
    // QHash has no order, so the marked rows are sorted; rows marked false are left out.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList TableData::RowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < Cols(); ++c)
        texts << Text(row, c);
    return texts;
}

TextTable::TextTable(int rows, int cols)
{
    Resize(rows, cols);
}

void TextTable::Resize(int rows, int cols)
{
    rows = qMax(0, rows);
    cols = qMax(0, cols);
    if (rows == m_rows && cols == m_cols)
        return;
    // Same stride move as the grid's resize: only the overlap survives, and the row stride changes
    // to the new column count.
    QVector<QString> text(qsizetype(rows) * cols);
    for (int r = 0; r < qMin(rows, m_rows); ++r)
        for (int c = 0; c < qMin(cols, m_cols); ++c)
            text[qsizetype(r) * cols + c] = std::move(m_text[qsizetype(r) * m_cols + c]);
    // A key whose row or column falls outside the new size is dropped from both format hashes.
    const auto gone = [rows, cols](qint64 key) { return int(key >> 20) >= rows || int(key & 0xFFFFF) >= cols; };
    m_back.removeIf([&](const auto &it) { return gone(it.key()); });
    m_align.removeIf([&](const auto &it) { return gone(it.key()); });
    m_text = std::move(text);
    m_rows = rows;
    m_cols = cols;
}

// The size and TableData's column and merge settings stay.
void TextTable::Clear()
{
    for (QString &t : m_text)
        t.clear();
    m_back.clear();
    m_align.clear();
}

QString TextTable::TextMatrix(int row, int col) const
{
    return Inside(row, col) ? m_text[qsizetype(row) * m_cols + col] : QString();
}

void TextTable::setTextMatrix(int row, int col, const QString &text)
{
    if (Inside(row, col))
        m_text[qsizetype(row) * m_cols + col] = text;
}

void TextTable::setRow(int row, int startCol, bool fillToEnd, const QStringList &texts)
{
    if (texts.isEmpty() || startCol < 0)
        return;
    int col = startCol;
    // Writes past the last column are ignored by setTextMatrix. In that case col already passes
    // m_cols, so filling writes nothing.
    for (const QString &text : texts)
        setTextMatrix(row, col++, text);
    if (fillToEnd)
        for (; col < m_cols; ++col)
            setTextMatrix(row, col, texts.last());
}

void TextTable::setCellBackColorAt(int row, int col, const QColor &colour)
{
    if (Inside(row, col))
        m_back[Key(row, col)] = colour;
}

void TextTable::setCellAlignmentAt(int row, int col, int code)
{
    if (Inside(row, col))
        m_align[Key(row, col)] = code;
}

void TextTable::setBlockAlignment(int row1, int col1, int row2, int col2, int code)
{
    // Corners in any order: (3,2) to (1,0) covers rows 1 to 3 and columns 0 to 2, and cells
    // outside the table are skipped.
    for (int r = qMin(row1, row2); r <= qMax(row1, row2); ++r)
        for (int c = qMin(col1, col2); c <= qMax(col1, col2); ++c)
            setCellAlignmentAt(r, c, code);
}

void TextTable::setBlockBackColor(int row1, int col1, int row2, int col2, const QColor &colour)
{
    for (int r = qMin(row1, row2); r <= qMax(row1, row2); ++r)
        for (int c = qMin(col1, col2); c <= qMax(col1, col2); ++c)
            setCellBackColorAt(r, c, colour);
}
