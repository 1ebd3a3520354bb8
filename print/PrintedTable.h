#pragma once

#include <QString>

// What the printed data table reads of the requesting window's table: its size, the text of a cell
// and whether a cell has a back colour of its own (row 0 is the screen's heading).
class PrintedTable
{
  public:
    virtual ~PrintedTable() = default;
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual QString TextMatrix(int row, int col) const = 0;
    virtual bool HasCellBackColor(int row, int col) const = 0;
};
