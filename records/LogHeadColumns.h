#pragma once

#include "records/LogFields.h"
#include "records/StoreValues.h"

// Column groups that every new Log_Head row carries in the same form.
namespace LogHeadColumns
{
// The header's range limits, LEL_lo to vol_hi.
void AddRanges(StoreValues::Row &row, const LogHeaderFields &header);
// The Gas1 columns, from the record's gas 0.
void AddGas1(StoreValues::Row &row, const GasListEntry &gas);
} // namespace LogHeadColumns
