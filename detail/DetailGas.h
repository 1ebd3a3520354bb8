#pragma once
// One gas slot of the alarm trend the detail window shows, as its table, graph and export read it,
// and the texts all three make of its readings. A slot the record does not hold has no stored values:
// its caption is "----(---)", its points and readings read "-----".

#include <QString>
#include <QVariant>

class clsAlarm;

// Header fields of the record that the table and the export show, and how their values are written.
namespace DetailFields
{
enum BaseField { Names = 0, Dates = 2, UserID = 4, StationID = 5, SerialNo = 6, Interval = 8, Sampling = 9 };
// A number in its general form ("." always); any other value as its text.
QString NumberText(const QVariant &value);
// A date as "General Date" or, with ymd, as "yyyy/mm/dd hh:nn:ss"; any other value as its text.
QString DateText(const QVariant &value, bool ymd);
} // namespace DetailFields

struct DetailGas {
    bool held = false;
    bool enable = false;
    float full = -101.0f;
    qint16 places = 0;
    QString unit;
    float ratio = -101.0f;
    float warning = -101.0f;
    float alarm = -101.0f;
    QString caption;

    static DetailGas Of(const clsAlarm &record, int slot);

    // A warning or alarm point: the number with its unit after a blank while the slot is enabled,
    // else "-----".
    QString PointText(float point) const;
    // A reading: "-----" without a full scale, "OVER" outside 0 to the full scale, a state's name;
    // else the number with the slot's places.
    QString ReadingText(float value) const;
    // What follows a reading that is a number: " %LEL" for a ratio above 0, else a blank and the unit.
    // Empty after any other text.
    QString UnitAfter(const QString &readingText, float value) const;
};
