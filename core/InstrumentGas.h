#pragma once

#include "core/DateValue.h"

#include <QString>
#include <QtGlobal>

// The per-gas fields of an instrument record, as tables: each X entry names the field's type, its
// name and, where its setter raises one, its change flag. clsInstrument generates its accessors from
// the same tables, so a field is declared in exactly one place.

// Reached for gas 0 only; no change flag.
#define VQ_GAS_PLAIN_FIELDS(X)                                                                               \
    X(QString, GasName)                                                                                      \
    X(float, GasDesit)                                                                                       \
    X(QString, GasUnit)                                                                                      \
    X(float, GasFullScale)                                                                                   \
    X(DateValue, CalibDate)                                                                                  \
    X(float, CalibBefore)                                                                                    \
    X(float, CalibAfter)                                                                                     \
    X(float, LogMax)                                                                                         \
    X(float, LogMin)                                                                                         \
    X(float, LogAvr)                                                                                         \
    X(DateValue, LogMaxDate)                                                                                 \
    X(DateValue, LogMinDate)

// Reached for gas 0 only; the setter raises the entry's flag.
#define VQ_GAS_FLAGGED_FIELDS(X)                                                                             \
    X(qint16, GasPoint, Change_GasPoint)                                                                     \
    X(bool, GasEnabled, Change_GasEnable)                                                                    \
    X(float, AutoCalib, Change_AutoCal)                                                                      \
    X(qint16, Zero, Change_Zero)                                                                             \
    X(qint16, OverScale, Change_OverScale)                                                                   \
    X(float, Ratio, Change_Ratio)

// Alarm points: reached for both entries (any other gas number is an error); the setter raises the
// entry's flag.
#define VQ_GAS_ALARM_POINTS(X)                                                                               \
    X(float, Warning, Change_Warn)                                                                           \
    X(float, Alarm, Change_Alarm)                                                                            \
    X(float, Stel, Change_Stel)                                                                              \
    X(float, Twa, Change_Twa)

// One gas entry of an instrument record. Change flags hold -1 (raised) or 0.
struct InstrumentGas {
#define VQ_GAS_MEMBER(T, N, ...) T N{};
#define VQ_GAS_FLAG_MEMBER(T, N, F) qint16 F = 0;
    VQ_GAS_PLAIN_FIELDS(VQ_GAS_MEMBER)
    VQ_GAS_FLAGGED_FIELDS(VQ_GAS_MEMBER)
    VQ_GAS_ALARM_POINTS(VQ_GAS_MEMBER)
    VQ_GAS_FLAGGED_FIELDS(VQ_GAS_FLAG_MEMBER)
    VQ_GAS_ALARM_POINTS(VQ_GAS_FLAG_MEMBER)
#undef VQ_GAS_MEMBER
#undef VQ_GAS_FLAG_MEMBER

    // The reset of a cleared record, stored directly (no flag raised). The unit, the full scale and
    // the statistics of a stored log are left as they are.
    void Reset();
    void SetChangeFlags(qint16 value);
};

// The gas fields that one gas definition of the instrument carries, in the order they are stored.
struct GasDefinition {
    QString name;
    bool enabled = false;
    float fullScale = 0;
    float resolution = 0;
    qint16 decimalPlaces = 0;
    QString unit;

    // "No gas": disabled, no name or unit, full scale and decimal places the no-value marker.
    static GasDefinition Empty();
};
