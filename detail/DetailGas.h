#pragma once
// What the detail window's summary, graph and export read of its alarm trend beyond the Log Browse
// page's trend-gas fields: the header fields with their texts, and a gas's warning or alarm point.

#include <QString>
#include <QVariant>

struct TrendGas;

// Header fields of the record that the table and the export show, and how their values are written.
namespace DetailFields
{
enum BaseField { Names = 0, Dates = 2, UserID = 4, StationID = 5, SerialNo = 6, Interval = 8, Sampling = 9 };
// A number in its general form ("." always); any other value as its text.
QString NumberText(const QVariant &value);
// A date as "General Date" or, with ymd, as "yyyy/mm/dd hh:nn:ss"; any other value as its text.
QString DateText(const QVariant &value, bool ymd);

// A warning or alarm point: the number with its unit after a blank while the gas is enabled, else
// "-----".
QString PointText(const TrendGas &gas, float point);
// The unit that follows a reading in the export and the table (" %LEL" for a ratio above 0, else a
// blank and the unit); empty after a text that is no number.
QString UnitAfter(const TrendGas &gas, float value);
} // namespace DetailFields
