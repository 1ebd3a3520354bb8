#pragma once

#include "core/DateValue.h"

#include <QString>
#include <QVariant>
#include <array>

// Header field numbers of GasBaseInfo, named after the Log_Head columns that hold them.
namespace BaseInfoField
{
enum : int {
    Names = 0,
    LogNo = 1,
    Dates = 2,
    Last = 3,
    UserID = 4,
    StationID = 5,
    SerialNo = 6,
    FolderID = 7,
    Interval = 8,
    Sampling = 9,
    Dcount = 10,
    LunchBreak = 11,
    LEL_lo = 12,
    LEL_hi = 13,
    ppm_lo = 14,
    ppm_hi = 15,
    vol_lo = 16,
    vol_hi = 17,
    Count = 18,
};
}

// Per-gas field numbers of GasListInfo.
namespace GasInfoField
{
enum : int {
    Name = 0,
    Full = 1,
    Desit = 2,
    Point = 3,
    Unit = 4,
    Max = 5,
    Min = 6,
    Avr = 7,
    MaxDate = 8,
    MinDate = 9,
    Enable = 10,
    Warning = 11,
    Alarm = 12,
    Stel = 13,
    Twa = 14,
    Ratio = 15,
    Count = 16,
};
}

// The header of a log as every log kind keeps it. Identity texts are held in their dash-filled form.
struct LogHeaderFields {
    QString Names;
    qint32 LogNo = 0;
    DateValue Dates = NoDate;
    DateValue Last = NoDate;
    QString UserID;
    QString StationID;
    QString SerialNo;
    QString FolderID;
    qint32 Interval = 0;
    qint16 Sampling = 0;
    qint32 Dcount = 0;
    qint16 LunchBreak = 0;
    std::array<qint32, 6> Range{}; // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi

    // The Log_Head column of range limit i.
    static QString RangeColumn(size_t i);

    LogHeaderFields() { Clear(); }
    // Every field to its default but LogNo, which keeps its value.
    void Clear();

    void setUserID(const QString &text);
    void setStationID(const QString &text);
    void setSerialNo(const QString &text);

    // The field as a variant of its type (dates as DateValue); an invalid QVariant for an unknown index.
    QVariant Get(int index) const;
    // Stores the value when the field's rule takes it; a value of the wrong kind or an unknown index
    // changes nothing. Last is never set this way.
    void Set(int index, const QVariant &value);
};

// One gas of a log's gas list.
struct GasListEntry {
    QString Name;
    double Full;
    double Desit;
    qint16 Point;
    QString Unit;
    double Max;
    double Min;
    double Avr;
    DateValue MaxDate;
    DateValue MinDate;
    bool Enable;
    double Warning;
    double Alarm;
    double Stel;
    double Twa;
    double Ratio;

    GasListEntry() { Clear(); }
    void Clear();

    // Fields 0 to 15 in their types; GasListInfoSource::GasListNull() for any other number.
    QVariant Get(int field) const;
    void Set(int field, const QVariant &value);
};
