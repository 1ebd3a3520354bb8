#pragma once
// Scrolling an alarm trend's table so that its alarm moment stands in the middle of the view.

class Grid;

void CentreAlarmRow(Grid &grid);
