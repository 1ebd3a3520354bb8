#pragma once
// The cells of a Grid: text, background colour and alignment per cell, stored flat so that a table
// of some 56,000 rows costs one string per cell and no item objects. Row 0 may be presented as the
// view's header (header mode); model rows are then the grid's rows from 1 on. A shown TableData is
// read when painted, without a copy; the first change of a cell copies it into the grid's own cells.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

class TableData;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    // Grid geometry. Growing keeps the cells that stay; shrinking drops the cells that go.
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    void setRows(int rows);
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    // Colour of a cell; an invalid colour shows the grid's background.
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &colour);
    // Alignment codes: 0-8 (left/centre/right x top/centre/bottom, as 3*horizontal + vertical),
    // 9 general (text left, numbers right). -1 for a cell: the column's alignment.
    int CellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, int code);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int code);
    // Alignment that applies to a cell: its own, else its column's.
    int EffectiveAlignment(int row, int col) const;

    // Shows the table's cells and its column alignments in place of the grid's own.
    void setTable(std::shared_ptr<const TableData> table);
    const TableData *table() const { return m_table.get(); }

    // Drops every text and cell format; geometry, column alignments and merge flags stay.
    void Clear();

    // Header mode: row 0 is shown by the view's header, so model row r is grid row r + 1.
    bool headerMode() const { return m_headerMode; }
    void setHeaderMode(bool on);
    int gridRow(int modelRow) const { return modelRow + (m_headerMode ? 1 : 0); }
    int modelRow(int gridRow) const { return gridRow - (m_headerMode ? 1 : 0); }

    // Repaint on every change (true) or hold changes until set back to true (one reset then).
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool on);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static Qt::Alignment toQtAlignment(int code, bool isNumber);

private:
    struct Format {
        QColor back;
        int align = -1;
    };
    bool inside(int row, int col) const { return row >= 0 && col >= 0 && row < m_rows && col < m_cols; }
    qint64 key(int row, int col) const { return qint64(row) << 20 | col; }
    void resize(int rows, int cols);
    // Copies a shown table's cells into the grid's own before they change.
    void detach();
    void cellChanged(int row, int col);
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    bool m_headerMode = false;
    bool m_redraw = true;
    bool m_pendingReset = false;
    QVector<QString> m_text;
    QHash<qint64, Format> m_formats;
    QVector<int> m_colAlign;
    std::shared_ptr<const TableData> m_table;
};
