/*
 * Keeps a grid's cells in one of two ways: as a shown TableData read on demand, or as its own flat
 * row-major text vector plus a sparse hash of per-cell formats keyed by row << 20 | col. Every
 * cell writer calls detach first, which copies a shown table into the grid's own storage and drops
 * the table pointer, so later reads take the own-storage branch. Changes reach views through
 * cellChanged or a model reset. While redraw is off they only set m_pendingReset, which
 * setRedraw(true) turns into one reset. In header mode grid row 0 is served by headerData, and
 * gridRow/modelRow shift the other rows by one.
 */
#include "grid/GridModel.h"

#include "grid/TableData.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setTable(std::shared_ptr<const TableData> table)
{
    // While redraw is held, no begin/end pair is sent; the reset is deferred through
    // m_pendingReset instead.
    if (m_redraw)
        beginResetModel();
    // Own cells are dropped, so the new table serves every read until the next detach; a null
    // table leaves a 0 x 0 grid.
    m_text.clear();
    m_formats.clear();
    m_table = std::move(table);
    m_rows = m_table ? m_table->Rows() : 0;
    m_cols = m_table ? m_table->Cols() : 0;
    // Column alignments are copied out of the table because setColAlignment writes m_colAlign
    // without detaching, so they must belong to the grid from the start.
    m_colAlign.fill(-1, m_cols);
    for (int c = 0; c < m_cols; ++c)
        m_colAlign[c] = m_table->ColAlignment(c);
    if (m_redraw)
        endResetModel();
    else
        m_pendingReset = true;
}

void GridModel::detach()
{
    if (!m_table)
        return;
    // Moving the pointer out makes m_table null for the reads that follow, and the local copy
    // keeps the table alive while its cells are copied.
    const std::shared_ptr<const TableData> table = std::move(m_table);
    // Every text gets a slot, but only cells with a valid colour or an alignment of 0 or more get
    // a format entry. For example, a 1000 x 5 table with 3 coloured cells costs 5000 strings and 3
    // hash entries.
    m_text.resize(qsizetype(m_rows) * m_cols);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            m_text[qsizetype(r) * m_cols + c] = table->Text(r, c);
            const QColor back = table->BackColor(r, c);
            const int align = table->Alignment(r, c);
            if (back.isValid() || align >= 0)
                m_formats.insert(key(r, c), Format{back, align});
        }
    }
}

void GridModel::resize(int rows, int cols)
{
    // Negative sizes clamp to 0, and an unchanged size returns without any signal.
    rows = qMax(0, rows);
    cols = qMax(0, cols);
    if (rows == m_rows && cols == m_cols)
        return;
    // Detaching first makes m_text hold the shown table's cells, so they survive the resize.
    detach();
    QVector<QString> text(qsizetype(rows) * cols);
    const int keepRows = qMin(rows, m_rows);
    const int keepCols = qMin(cols, m_cols);
    // Only the overlap is kept, and the row stride changes from m_cols to cols. Shrinking 4 x 3 to
    // 2 x 5 moves cell (1,2) from index 5 to index 7.
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepCols; ++c)
            text[qsizetype(r) * cols + c] = std::move(m_text[qsizetype(r) * m_cols + c]);
    // Keys are decoded as row in the high bits and column in the low 20. Formats outside the new
    // size are erased so that growing again does not bring them back.
    for (auto it = m_formats.begin(); it != m_formats.end();) {
        const int r = int(it.key() >> 20), c = int(it.key() & 0xFFFFF);
        it = (r < rows && c < cols) ? std::next(it) : m_formats.erase(it);
    }
    // The reset wraps only the swap of storage and counts, since rowCount and columnCount read
    // m_rows and m_cols.
    if (m_redraw)
        beginResetModel();
    m_text = std::move(text);
    m_rows = rows;
    m_cols = cols;
    // New columns start at -1 and kept columns keep their alignment.
    m_colAlign.resize(cols, -1);
    if (m_redraw)
        endResetModel();
    else
        m_pendingReset = true;
}

void GridModel::setRows(int rows) { resize(rows, m_cols); }
void GridModel::setCols(int cols) { resize(m_rows, cols); }

// Fixed rows change only how cells paint (centring and button-coloured background in data), so one
// dataChanged over the whole table is enough, with no reset.
void GridModel::setFixedRows(int n)
{
    m_fixedRows = qMax(0, n);
    if (m_redraw && m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

void GridModel::setFixedCols(int n)
{
    m_fixedCols = qMax(0, n);
    if (m_redraw && rowCount() > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_cols - 1));
}

QString GridModel::TextMatrix(int row, int col) const
{
    if (!inside(row, col))
        return QString();
    // The flat index is row * m_cols + col; with 3 columns, cell (2,1) is slot 7.
    return m_table ? m_table->Text(row, col) : m_text[qsizetype(row) * m_cols + col];
}

void GridModel::setTextMatrix(int row, int col, const QString &text)
{
    if (!inside(row, col))
        return;
    detach();
    m_text[qsizetype(row) * m_cols + col] = text;
    cellChanged(row, col);
}

QColor GridModel::CellBackColor(int row, int col) const
{
    // A cell without a format entry, including any outside the grid, reads as an invalid colour,
    // which views take as no background.
    if (m_table)
        return inside(row, col) ? m_table->BackColor(row, col) : QColor();
    const auto it = m_formats.constFind(key(row, col));
    return it == m_formats.cend() ? QColor() : it->back;
}

void GridModel::setCellBackColor(int row, int col, const QColor &colour)
{
    if (!inside(row, col))
        return;
    detach();
    // operator[] creates a Format whose align is -1, so setting only a colour leaves the cell
    // following its column's alignment.
    m_formats[key(row, col)].back = colour;
    cellChanged(row, col);
}

int GridModel::CellAlignment(int row, int col) const
{
    if (m_table)
        return inside(row, col) ? m_table->Alignment(row, col) : -1;
    const auto it = m_formats.constFind(key(row, col));
    return it == m_formats.cend() ? -1 : it->align;
}

void GridModel::setCellAlignment(int row, int col, int code)
{
    if (!inside(row, col))
        return;
    detach();
    m_formats[key(row, col)].align = code;
    cellChanged(row, col);
}

int GridModel::ColAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_colAlign[col] : -1;
}

void GridModel::setColAlignment(int col, int code)
{
    if (col < 0 || col >= m_cols)
        return;
    m_colAlign[col] = code;
    // Only the alignment role changes, and only in this column.
    if (m_redraw && rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

int GridModel::EffectiveAlignment(int row, int col) const
{
    // An own code of -1 defers to the column, so a cell at -1 in a column at 1 gives 1, and a cell
    // at 7 gives 7.
    const int own = CellAlignment(row, col);
    return own >= 0 ? own : ColAlignment(col);
}

void GridModel::Clear()
{
    // Detaching first leaves a shown table untouched. Texts are emptied but the vector keeps its
    // size, and column alignments stay.
    detach();
    for (QString &t : m_text)
        t.clear();
    m_formats.clear();
    if (m_redraw) {
        beginResetModel();
        endResetModel();
    } else {
        m_pendingReset = true;
    }
}

void GridModel::setHeaderMode(bool on)
{
    if (on == m_headerMode)
        return;
    // This resets even with redraw held, because rowCount changes by one at once.
    beginResetModel();
    m_headerMode = on;
    endResetModel();
}

void GridModel::setRedraw(bool on)
{
    m_redraw = on;
    // One reset covers every held change; turning redraw on with nothing pending sends nothing.
    if (on && m_pendingReset) {
        m_pendingReset = false;
        beginResetModel();
        endResetModel();
    }
}

void GridModel::cellChanged(int row, int col)
{
    if (!m_redraw) {
        m_pendingReset = true;
        return;
    }
    // Grid row 0 is not a model row in header mode, so its changes reach the view as header
    // changes.
    if (m_headerMode && row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex i = index(modelRow(row), col);
    emit dataChanged(i, i);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // qMax keeps an empty grid in header mode at 0 rows rather than -1.
    return qMax(0, m_rows - (m_headerMode ? 1 : 0));
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

namespace
{
// The trimmed text must parse as a double, so " 2.5 " counts as a number while "" and "2.5 kg" do
// not.
bool readsAsNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

// Codes 0 to 8 give code / 3 as the horizontal choice and code % 3 as the vertical one: 7 gives
// Right | VCenter, 4 gives HCenter | VCenter. Any other code, such as -1 or 9, gives general
// alignment: vertically centred, right for numbers, otherwise left.
Qt::Alignment GridModel::toQtAlignment(int code, bool isNumber)
{
    if (code < 0 || code > 8)
        return Qt::AlignVCenter | (isNumber ? Qt::AlignRight : Qt::AlignLeft);
    static const Qt::Alignment across[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment down[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return across[code / 3] | down[code % 3];
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // The view row is mapped to the grid row before the check, and inside rejects anything past
    // the grid.
    const int row = gridRow(index.row());
    const int col = index.column();
    if (!index.isValid() || !inside(row, col))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return TextMatrix(row, col);
    case Qt::TextAlignmentRole: {
        // A fixed cell without its own alignment is centred (code 4), ignoring its column's
        // alignment.
        const int code = isFixed(row, col) && CellAlignment(row, col) < 0 ? 4 : EffectiveAlignment(row, col);
        return QVariant::fromValue(toQtAlignment(code, readsAsNumber(TextMatrix(row, col))));
    }
    case Qt::BackgroundRole: {
        const QColor own = CellBackColor(row, col);
        if (own.isValid())
            return QBrush(own);
        // A fixed cell without its own colour takes the palette's button colour; other cells
        // return nothing and keep the view's background.
        if (isFixed(row, col))
            return QBrush(QGuiApplication::palette().color(QPalette::Button));
        return {};
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, and any header outside header mode, fall back to the base class's
    // numbering.
    if (orientation != Qt::Horizontal || !m_headerMode)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return TextMatrix(0, section);
    if (role == Qt::TextAlignmentRole) {
        const int own = CellAlignment(0, section);
        // A header cell is centred unless it has its own code, and it is never right-aligned as a
        // number.
        return QVariant::fromValue(toQtAlignment(own >= 0 ? own : 4, false));
    }
    return {};
}
