#pragma once

#include <QString>
#include <memory>

class Grid;

// What the printed data table reads of the table the caller shows: its size, the text of a cell and
// whether a cell has a back colour of its own (row 0 is the screen's heading). The caller hands it to
// the engine; the engine never looks for a widget.
class PrintedTable
{
  public:
    virtual ~PrintedTable() = default;
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual QString TextMatrix(int row, int col) const = 0;
    virtual bool HasCellBackColor(int row, int col) const = 0;
};

// The table a grid shows, read as the grid holds it while the job runs.
std::unique_ptr<PrintedTable> PrintedTableOf(const Grid &grid);
