#pragma once
// The per-gas fields an export reads of one gas slot of a log record. A slot the record does not hold
// has the defaults of an empty gas entry: no data, not enabled, full scale NoValue, 0 decimal places.

#include "core/modGasCommon.h"

#include <QString>

class clsLogRecord;

struct ExportSlot {
    bool held = false;
    qint16 places = 0;
    float full = modGasCommon::NoValue;
    float ratio = modGasCommon::NoValue;
    QString unit;

    static ExportSlot Of(const clsLogRecord &record, int gas);
};
