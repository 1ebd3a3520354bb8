#pragma once

#include "core/DatabaseSchema.h"
#include "records/LogFields.h"
#include "records/StoreValues.h"

class Db;

// Column groups that every new Log_Head row carries in the same form.
namespace LogHeadColumns
{
// The header's range limits, LEL_lo to vol_hi.
void AddRanges(StoreValues::Row &row, const LogHeaderFields &header);
// The Gas1 columns, from the record's gas 0.
void AddGas1(StoreValues::Row &row, const GasListEntry &gas);

// What a log's own Log_Head row (trend or snap shot) carries besides its header and gas 0.
struct OwnRow {
    qint64 seqNo = 0;
    DataType type = NoDataType;
    qint32 romNumber = 0;
    qint32 dcount = 0;
    bool withLast = false; // the kind keeps an end date
};
// SeqNo, Names, Dates, (Last,) LogNo, identity, Types, RomNum, Interval, Sampling, FolderID, Dcount,
// LunchBreak, the range limits and the Gas1 columns.
void AddOwnRow(StoreValues::Row &row, const OwnRow &own, const LogHeaderFields &header,
               const GasListEntry &gas);

// Whether Log_Head holds a log of the kind with the header's date (to the second) and identity;
// false when the query failed (Db::LastError says why).
bool FindStored(Db &db, const LogHeaderFields &header, DataType type, bool &stored);
} // namespace LogHeadColumns
