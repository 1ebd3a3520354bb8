#pragma once
// The per-gas fields of a trend log's gas slot as its tables read them, and the texts made with them.
// A slot the record does not describe has no name, no decimal places, no unit and a full scale of
// NoValue, so its readings show as "-----"; it has neither statistics nor the enable flag.

#include "core/DateValue.h"

#include <QString>
#include <array>

class clsLogRecord;

struct TrendGas {
    bool held = false;
    qint16 places = 0;
    float full = -101.0f;
    float ratio = -101.0f;
    QString unit;
    float max = -101.0f;
    float min = -101.0f;
    float avr = -101.0f;
    DateValue maxDate;
    DateValue minDate;
    bool enable = false;
    float warning = -101.0f;
    float alarm = -101.0f;

    static TrendGas Of(const clsLogRecord &record, int slot);

    // A statistics flag: the log keeps a maximum for the gas.
    bool HasStatistics() const;
    bool Enabled() const { return held && enable; }
    // The value with the slot's decimal places; "OVER" outside 0 to the full scale.
    QString ReadingText(float value) const;
    // The value with the slot's decimal places, no range test.
    QString ValueText(float value) const;
    // The reading text, with the unit of the range code appended when it is a number.
    QString ReadingWithUnit(float value, qint16 rangeCode) const;
};

// The gas columns of the trend tables and summaries: slots 0 to 3.
inline constexpr int TrendGasColumns = 4;
using TrendGases = std::array<TrendGas, TrendGasColumns>;
TrendGases TrendGasesOf(const clsLogRecord &record);
