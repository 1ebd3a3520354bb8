// A grid's table, read by the printed data table.
#include "grid/Grid.h"
#include "print/PrintedTable.h"

namespace
{
class GridTable : public PrintedTable
{
  public:
    explicit GridTable(const Grid &grid) : m_grid(grid) {}
    int Rows() const override { return m_grid.Rows(); }
    int Cols() const override { return m_grid.Cols(); }
    QString TextMatrix(int row, int col) const override { return m_grid.TextMatrix(row, col); }
    // A colour of 0 (black, or none) is the grid's background.
    bool HasCellBackColor(int row, int col) const override
    {
        const QColor colour = m_grid.CellBackColorAt(row, col);
        return colour.isValid() && (colour.rgb() & 0xFFFFFF) != 0;
    }

  private:
    const Grid &m_grid;
};
} // namespace

std::unique_ptr<PrintedTable> PrintedTableOf(const Grid &grid)
{
    return std::make_unique<GridTable>(grid);
}
