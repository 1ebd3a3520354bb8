#pragma once
// The detail window's icons, drawn for this program: a trend line (graph view) or a table (table
// view), green for a trend sampled at the logging interval, red for an alarm trend.

#include <QIcon>

namespace DetailIcons
{
QIcon Icon(bool intervalSampled, bool graphView);
}
