#pragma once

#include <QVariant>

// A stored log that answers the fields of its gas list by field number: 0 name, 1 full scale,
// 2 resolution, 3 decimal places, 4 unit, 5 maximum, 6 minimum, 7 average, 8 and 9 the dates of
// maximum and minimum, 10 enabled, 11 to 15 warning, alarm, STEL, TWA and ratio. The log record
// classes implement it; core services such as the gas caption read logs only through it.
class GasListInfoSource
{
public:
    virtual ~GasListInfoSource() = default;

    // "Empty" for a gas index outside the log's gas list: an invalid QVariant().
    // "Null" for an unknown field number: GasListNull().
    virtual QVariant GasListInfo(qint16 gasIndex, int field) const = 0;

    static QVariant GasListNull() { return QVariant::fromValue(nullptr); }
    static bool IsNull(const QVariant &v) { return v.metaType() == QMetaType::fromType<std::nullptr_t>(); }
    static bool IsEmpty(const QVariant &v) { return !v.isValid(); }
};
