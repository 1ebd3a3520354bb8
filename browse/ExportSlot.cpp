/*
 * Fills an ExportSlot from one gas slot of the record; a slot without a valid name returns the
 * defaults untouched.
 */
#include "browse/ExportSlot.h"

#include "core/Numbers.h"
#include "records/LogRecord.h"

ExportSlot ExportSlot::Of(const clsLogRecord &record, int gas)
{
    ExportSlot s;
    const auto field = [&](int f) { return record.GasListInfo(qint16(gas), f); };
    if (!field(GasInfoField::Name).isValid())
        return s;
    s.held = true;
    // Decimal places that do not fit a qint16 give 0.
    s.places = Numbers::toInt16(field(GasInfoField::Point).toDouble()).value_or(0);
    s.full = field(GasInfoField::Full).toFloat();
    s.ratio = field(GasInfoField::Ratio).toFloat();
    s.unit = field(GasInfoField::Unit).toString();
    return s;
}
