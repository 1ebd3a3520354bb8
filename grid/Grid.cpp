/*
 * Presents a GridModel in a QTableView and translates between the grid's row numbers, used by
 * every public member, and the model's row numbers through modelRow and gridRow. The current cell
 * is kept in m_row and m_col. Merge marks live in two hashes and become view spans only through
 * updateSpans, which most setters call after changing rows, texts or marks. FitColumns gathers the
 * layout shares and text needs of the visible columns and passes them to ColumnFit::Widths. Mouse
 * handlers record the cell under the pointer and emit its position in twips.
 */
#include "grid/Grid.h"

#include "core/Twips.h"
#include "grid/TableData.h"
#include "grid/ColumnFit.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace
{
// Packs the buttons into bits: left 1, right 2, middle 4, so left with right gives 3.
int buttonCode(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4, so Ctrl with Alt gives 6.
int shiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}
} // namespace

// Rows get a fixed height of the font height plus 6. Both headers start hidden, and
// updateHeaderMode then shows the horizontal one if row 0 qualifies.
Grid::Grid(QWidget *parent) : QTableView(parent)
{
    setModel(&m_model);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setWordWrap(false);
    updateHeaderMode();
}

// Merge marks past the new end are dropped. The current row is clamped to 0..rows-1, or to 0 when
// there are no rows.
void Grid::setRows(int rows)
{
    m_model.setRows(rows);
    for (auto it = m_mergeRows.begin(); it != m_mergeRows.end();)
        it = it.key() >= rows ? m_mergeRows.erase(it) : std::next(it);
    m_row = qBound(0, m_row, qMax(0, rows - 1));
    updateHeaderMode();
    updateSpans();
}

// Columns added beyond the old count are shown explicitly, so each new column starts visible.
void Grid::setCols(int cols)
{
    const int before = m_model.Cols();
    m_model.setCols(cols);
    for (auto it = m_mergeCols.begin(); it != m_mergeCols.end();)
        it = it.key() >= cols ? m_mergeCols.erase(it) : std::next(it);
    for (int c = before; c < cols; ++c)
        setColumnHidden(c, false);
    m_col = qBound(0, m_col, qMax(0, cols - 1));
    updateSpans();
}

void Grid::setFixedRows(int n)
{
    m_model.setFixedRows(n);
    updateHeaderMode();
}

// With redraw on, a text in a merged column can change runs in every row, so all spans are
// rebuilt; otherwise only a merged row's own spans are rebuilt.
void Grid::setTextMatrix(int row, int col, const QString &text)
{
    m_model.setTextMatrix(row, col, text);
    if (Redraw() && MergeCol(col))
        updateSpans();
    else if (Redraw() && MergeRow(row))
        updateSpansOfRow(row);
}

// The row is stored even when it has no model index; the view's current cell moves only when (row,
// col) maps to a valid index.
void Grid::setRow(int row)
{
    m_row = row;
    const QModelIndex i = indexOf(m_row, m_col);
    if (i.isValid())
        setCurrentIndex(i);
}

void Grid::setCol(int col)
{
    m_col = col;
    const QModelIndex i = indexOf(m_row, m_col);
    if (i.isValid())
        setCurrentIndex(i);
}

// Redraw is held off across the loop and then restored to its earlier state. Any setting other
// than alignment is treated as a back colour.
void Grid::setCell(CellSetting setting, int row1, int col1, int row2, int col2, const QVariant &value)
{
    const bool held = Redraw();
    m_model.setRedraw(false);
    for (int r = qMin(row1, row2); r <= qMax(row1, row2); ++r) {
        for (int c = qMin(col1, col2); c <= qMax(col1, col2); ++c) {
            if (setting == CellAlignmentSetting)
                m_model.setCellAlignment(r, c, value.toInt());
            else
                m_model.setCellBackColor(r, c, value.value<QColor>());
        }
    }
    m_model.setRedraw(held);
}

void Grid::setColAlignment(int col, int code)
{
    if (col >= 0) {
        m_model.setColAlignment(col, code);
        return;
    }
    for (int c = 0; c < Cols(); ++c)
        m_model.setColAlignment(c, code);
}

void Grid::setColHidden(int col, bool hidden)
{
    if (col >= 0 && col < Cols())
        setColumnHidden(col, hidden);
}

double Grid::ColWidth(int col) const
{
    return Twips::fromScreenPixelsX(columnWidth(col));
}

void Grid::setColWidth(int col, double twips)
{
    if (col >= 0 && col < Cols())
        setColumnWidth(col, Twips::toScreenPixelsX(twips));
}

// Columns that are missing from the list, and the listed ones that are out of range, keep share 0,
// so ColumnFit splits the leftover room among them. A later entry for the same column overwrites
// an earlier one.
void Grid::FitColumns(const QList<QPair<int, double>> &twips)
{
    QList<double> shares(Cols(), 0);
    for (const auto &[col, width] : twips)
        if (col >= 0 && col < Cols())
            shares[col] = Twips::toScreenPixelsX(width);
    QList<int> needs = TextNeeds();
    // Hidden columns keep their width out of the sharing.
    QList<int> visible;
    QList<double> visibleShares;
    QList<int> visibleNeeds;
    for (int c = 0; c < Cols(); ++c) {
        if (isColumnHidden(c))
            continue;
        visible << c;
        visibleShares << shares[c];
        visibleNeeds << needs[c];
    }
    // The widths come back in pixels, in the same order as the visible list.
    const QList<int> widths = ColumnFit::Widths(visibleShares, visibleNeeds, AvailableWidth());
    for (qsizetype i = 0; i < visible.size(); ++i)
        setColumnWidth(visible[i], widths[i]);
}

// Viewport room less any visible row header, and less the scroll bar when the rows overflow; for
// example 500 - 40 - 16 = 444.
int Grid::AvailableWidth() const
{
    const QSize room = maximumViewportSize();
    int width = room.width();
    int height = room.height();
    if (verticalHeader()->isVisible())
        width -= verticalHeader()->width();
    if (horizontalHeader()->isVisible())
        height -= horizontalHeader()->sizeHint().height();
    // Rows that do not fit bring the vertical scroll bar, which takes its width from the columns.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && verticalHeader()->length() > height)
        width -= verticalScrollBar()->sizeHint().width();
    // The result is clamped at 0, so ColumnFit never receives a negative room.
    return std::max(width, 0);
}

// Empty or missing cells need 0. Otherwise the delegate's own size hint gives the width, plus 1
// pixel when grid lines show.
int Grid::CellNeed(int row, int col) const
{
    const QModelIndex index = indexOf(row, col);
    if (!index.isValid() || TextMatrix(row, col).isEmpty())
        return 0;
    // What the view itself would make the column for this cell: the delegate's text and margins,
    // and the grid line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return itemDelegateForIndex(index)->sizeHint(option, index).width() + (showGrid() ? 1 : 0);
}

// With 10000 rows and no header, the sample takes 2000 end rows and, with step (10000 - 2000) /
// 1000 = 8, the rows 1000, 1008 and so on below 9000. The range at each end and the middle stride
// do not overlap, because count exceeds 3000.
QList<int> Grid::TextNeeds() const
{
    const int cols = Cols();
    // Large tables: the first and last rows and an even sample between them; a column's texts share
    // one form, so the sample finds its longest.
    constexpr int Whole = 3000;
    constexpr int Ends = 1000;
    QList<int> rows;
    // In header mode row 0 sits in the header, so it is measured through sectionSizeHint instead.
    const int first = m_model.headerMode() ? 1 : 0;
    const int count = Rows() - first;
    if (count <= Whole) {
        for (int r = first; r < Rows(); ++r)
            rows << r;
    } else {
        for (int i = 0; i < Ends; ++i)
            rows << first + i << Rows() - 1 - i;
        const int step = std::max(1, (count - 2 * Ends) / Ends);
        for (int r = first + Ends; r < Rows() - Ends; r += step)
            rows << r;
    }
    // The widest text of each column, and of each run of merged columns, found by its advance; the
    // view then sizes that one cell.
    struct Widest {
        int advance = -1;
        int row = -1;
    };
    QList<Widest> widest(cols);
    QHash<QPair<int, int>, Widest> spans; // (first, last column) of a merged run
    const QFontMetrics fm = fontMetrics();
    for (int r : rows) {
        // Runs form only in rows marked to merge while MergeCells is not 0. A run grows while the
        // next cell holds the same non-empty text.
        const bool merged = m_mergeCells != 0 && MergeRow(r);
        for (int c = 0; c < cols;) {
            const QString text = TextMatrix(r, c);
            int end = c + 1;
            while (merged && !text.isEmpty() && end < cols && TextMatrix(r, end) == text)
                ++end;
            const int advance = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
            Widest &w = end - c > 1 ? spans[qMakePair(c, end - 1)] : widest[c];
            // Strictly greater keeps the first row with the widest advance. The advance only picks
            // the row; CellNeed then measures that one cell exactly.
            if (advance > w.advance)
                w = {advance, r};
            c = end;
        }
    }
    QList<int> needs(cols, 0);
    for (int c = 0; c < cols; ++c) {
        // A column whose sampled texts all sat inside merged runs keeps row -1, and so a need of 0
        // unless the heading sets one.
        if (widest[c].row >= 0)
            needs[c] = CellNeed(widest[c].row, c);
        if (m_model.headerMode())
            needs[c] = std::max(needs[c], horizontalHeader()->sectionSizeHint(c));
    }
    for (auto it = spans.cbegin(); it != spans.cend(); ++it) {
        const auto [from, to] = it.key();
        const int need = CellNeed(it.value().row, from);
        // Hidden columns of the run show nothing of it.
        QList<int> shown;
        int have = 0;
        for (int c = from; c <= to; ++c) {
            if (isColumnHidden(c))
                continue;
            shown << c;
            have += needs[c];
        }
        // Nothing is added when the shown columns already cover the run, or when every column of
        // the run is hidden.
        if (have >= need || shown.isEmpty())
            continue;
        // The missing room goes to the spanned columns shown, evenly.
        const int columns = int(shown.size());
        // This is ceiling division: a need of 130 against 100 over 2 shown columns gives (30 + 1)
        // / 2 = 15 each.
        const int extra = (need - have + columns - 1) / columns;
        for (int c : shown)
            needs[c] += extra;
    }
    return needs;
}

void Grid::setMergeCells(int setting)
{
    m_mergeCells = setting;
    updateSpans();
}

// Changing row 0 can switch header mode, because a merged row 0 stays a cell row. Column runs
// break at merged rows, so any column mark forces a full rebuild.
void Grid::setMergeRow(int row, bool merge)
{
    if (row < 0 || row >= Rows())
        return;
    m_mergeRows[row] = merge;
    if (row == 0)
        updateHeaderMode();
    if (m_mergeCols.isEmpty())
        updateSpansOfRow(row);
    else
        updateSpans();
}

void Grid::setMergeCol(int col, bool merge)
{
    if (col < 0 || col >= Cols())
        return;
    m_mergeCols[col] = merge;
    updateSpans();
}

// rowAt gives -1 when no row lies at the top of the viewport, and the result then falls back to
// the grid row of model row 0.
int Grid::TopRow() const
{
    const int top = rowAt(0);
    return top < 0 ? m_model.gridRow(0) : m_model.gridRow(top);
}

void Grid::setTopRow(int row)
{
    const QModelIndex i = indexOf(qBound(0, row, Rows() - 1), 0);
    if (i.isValid())
        scrollTo(i, QAbstractItemView::PositionAtTop);
}

// When the bottom pixel lies below the last row, the last row counts as the bottom.
int Grid::BottomRow() const
{
    const int bottom = rowAt(viewport()->height() - 1);
    return bottom < 0 ? Rows() - 1 : m_model.gridRow(bottom);
}

// updateSpans does nothing while redraw is off, so switching it back on rebuilds the spans skipped
// meanwhile.
void Grid::setRedraw(bool on)
{
    m_model.setRedraw(on);
    setUpdatesEnabled(on);
    if (on)
        updateSpans();
}

void Grid::Refresh()
{
    updateSpans();
    viewport()->update();
}

void Grid::Clear()
{
    m_model.Clear();
    updateSpans();
}

// A null table becomes an empty 0 x 0 text table. The table's merge marks replace the grid's own,
// and the current cell is clamped to the new size.
void Grid::ShowTable(std::shared_ptr<const TableData> table)
{
    if (!table)
        table = std::make_shared<TextTable>(0, 0);
    const bool held = Redraw();
    m_model.setRedraw(false);
    m_model.setTable(table);
    m_mergeRows.clear();
    m_mergeCols.clear();
    for (int r : table->MergedRows())
        m_mergeRows[r] = true;
    m_mergeCells = table->MergeCells();
    m_row = qBound(0, m_row, qMax(0, Rows() - 1));
    m_col = qBound(0, m_col, qMax(0, Cols() - 1));
    m_model.setRedraw(held);
    updateHeaderMode();
    // After the model's reset, which shows every column again.
    for (int c = 0; c < table->Cols(); ++c)
        setColumnHidden(c, table->ColHidden(c));
    updateSpans();
}

// MouseDown fires before the base class moves the current index, and m_row and m_col follow that
// index afterwards. A press reports the one button pressed, while a move reports all buttons held.
void Grid::mousePressEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   Twips::fromScreenPixelsX(event->position().x()), Twips::fromScreenPixelsY(event->position().y()));
    QTableView::mousePressEvent(event);
    const QModelIndex i = currentIndex();
    if (i.isValid()) {
        m_row = m_model.gridRow(i.row());
        m_col = i.column();
    }
}

void Grid::mouseMoveEvent(QMouseEvent *event)
{
    trackMouse(event->position().toPoint());
    emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()),
                   Twips::fromScreenPixelsX(event->position().x()), Twips::fromScreenPixelsY(event->position().y()));
    QTableView::mouseMoveEvent(event);
}

void Grid::trackMouse(const QPoint &pos)
{
    const QModelIndex i = indexAt(pos);
    m_mouseRow = i.isValid() ? m_model.gridRow(i.row()) : -1;
    m_mouseCol = i.isValid() ? i.column() : -1;
}

// The view works in model rows, so a grid row is converted before the index is built.
QModelIndex Grid::indexOf(int row, int col) const
{
    return m_model.index(m_model.modelRow(row), col);
}

// Header mode needs exactly one fixed row, at least one row and row 0 not merged. Switching it
// moves row 0 in or out of the model rows, so the spans are rebuilt.
void Grid::updateHeaderMode()
{
    // A single heading row rides in the header so it stays in view; a merged one stays a cell row.
    const bool header = FixedRows() == 1 && Rows() >= 1 && !(m_mergeCells != 0 && MergeRow(0));
    if (header == m_model.headerMode())
        return;
    m_model.setHeaderMode(header);
    horizontalHeader()->setVisible(header);
    updateSpans();
}

void Grid::updateSpans()
{
    // All spans are cleared first, so runs left by old texts or marks vanish before any are
    // rebuilt.
    clearSpans();
    if (m_mergeCells == 0 || !Redraw())
        return;
    for (auto it = m_mergeRows.cbegin(); it != m_mergeRows.cend(); ++it)
        if (it.value())
            updateSpansOfRow(it.key());
    for (auto it = m_mergeCols.cbegin(); it != m_mergeCols.cend(); ++it)
        if (it.value())
            updateSpansOfCol(it.key());
}

// The walk starts at the grid row of model row 0, which skips a heading held in the header. Rows
// marked to merge across stand alone. For example, "A", "A", "B" spans two rows.
void Grid::updateSpansOfCol(int col)
{
    if (col >= Cols())
        return;
    const int first = m_model.gridRow(0);
    for (int r = first; r < Rows();) {
        const QString text = TextMatrix(r, col);
        int end = r + 1;
        if (!MergeRow(r)) {
            while (end < Rows() && !MergeRow(end) && TextMatrix(end, col) == text)
                ++end;
        }
        if (end - r > 1 && !text.isEmpty())
            setSpan(m_model.modelRow(r), col, end - r, 1);
        r = end;
    }
}

// Existing column spans in the row are reset to 1 x 1 before new runs are set. Then "X", "X", "Y"
// gives a span of two columns at column 0.
void Grid::updateSpansOfRow(int row)
{
    const int modelRow = m_model.modelRow(row);
    if (modelRow < 0 || modelRow >= m_model.rowCount())
        return;
    for (int c = 0; c < Cols(); ++c)
        if (columnSpan(modelRow, c) > 1)
            setSpan(modelRow, c, 1, 1);
    if (m_mergeCells == 0 || !MergeRow(row))
        return;
    for (int c = 0; c < Cols();) {
        const QString text = TextMatrix(row, c);
        int end = c + 1;
        while (end < Cols() && TextMatrix(row, end) == text)
            ++end;
        if (end - c > 1 && !text.isEmpty())
            setSpan(modelRow, c, 1, end - c);
        c = end;
    }
}
