/*
 * Builds the column and value pairs of a new Log_Head row into a StoreValues::Row, and checks
 * whether a log is already stored. AddOwnRow adds the log's own columns, then the range limits
 * through AddRanges and the gas 0 columns through AddGas1, so a single call fills the whole row.
 * FindStored runs one parameterised select on a date window, the identity texts and the kind.
 */
#include "records/LogHeadColumns.h"

#include "core/Db.h"

namespace LogHeadColumns
{

void AddRanges(StoreValues::Row &row, const LogHeaderFields &header)
{
    // The six limits go in Range order, and RangeColumn(i) gives the Log_Head column for each.
    for (size_t i = 0; i < header.Range.size(); ++i)
        row.Add(LogHeaderFields::RangeColumn(i), header.Range[i]);
}

void AddGas1(StoreValues::Row &row, const GasListEntry &gas)
{
    using StoreValues::BlankWhenEmpty;
    using StoreValues::Single;
    // Every column is added by name, so the order here (Avr before Min) need not follow
    // GasInfoField. Enable is stored through Db::YesNo and the two dates through Db::DateParam.
    row.Add(QStringLiteral("Gas1Name"), BlankWhenEmpty(gas.Name))
        .Add(QStringLiteral("Gas1Full"), Single(gas.Full))
        .Add(QStringLiteral("Gas1Desit"), Single(gas.Desit))
        .Add(QStringLiteral("Gas1Enable"), Db::YesNo(gas.Enable))
        .Add(QStringLiteral("Gas1Point"), gas.Point)
        .Add(QStringLiteral("Gas1Unit"), BlankWhenEmpty(gas.Unit))
        .Add(QStringLiteral("Gas1Max"), Single(gas.Max))
        .Add(QStringLiteral("Gas1Avr"), Single(gas.Avr))
        .Add(QStringLiteral("Gas1Min"), Single(gas.Min))
        .Add(QStringLiteral("Gas1MaxDate"), Db::DateParam(gas.MaxDate))
        .Add(QStringLiteral("Gas1MinDate"), Db::DateParam(gas.MinDate))
        .Add(QStringLiteral("Gas1Warning"), Single(gas.Warning))
        .Add(QStringLiteral("Gas1Alarm"), Single(gas.Alarm))
        .Add(QStringLiteral("Gas1Stel"), Single(gas.Stel))
        .Add(QStringLiteral("Gas1Twa"), Single(gas.Twa))
        .Add(QStringLiteral("Gas1Ratio"), Single(gas.Ratio));
}

void AddOwnRow(StoreValues::Row &row, const OwnRow &own, const LogHeaderFields &header,
               const GasListEntry &gas)
{
    using StoreValues::BlankWhenEmpty;
    row.Add(QStringLiteral("SeqNo"), own.seqNo)
        .Add(QStringLiteral("Names"), BlankWhenEmpty(header.Names))
        .Add(QStringLiteral("Dates"), Db::DateParam(header.Dates));
    // The Last column is added only for kinds that keep an end date; for other kinds it is left
    // out of the insert.
    if (own.withLast)
        row.Add(QStringLiteral("Last"), Db::DateParam(header.Last));
    // The identity texts go in exactly as the header holds them, in dash-filled form, because
    // FindStored compares these same values when it looks for an already stored log.
    row.Add(QStringLiteral("LogNo"), header.LogNo)
        .Add(QStringLiteral("UserID"), header.UserID)
        .Add(QStringLiteral("StationID"), header.StationID)
        .Add(QStringLiteral("SerialNo"), header.SerialNo)
        .Add(QStringLiteral("Types"), int(own.type))
        .Add(QStringLiteral("RomNum"), own.romNumber)
        .Add(QStringLiteral("Interval"), header.Interval)
        .Add(QStringLiteral("Sampling"), header.Sampling)
        .Add(QStringLiteral("FolderID"), BlankWhenEmpty(header.FolderID))
        .Add(QStringLiteral("Dcount"), own.dcount)
        .Add(QStringLiteral("LunchBreak"), header.LunchBreak);
    AddRanges(row, header);
    AddGas1(row, gas);
}

bool FindStored(Db &db, const LogHeaderFields &header, DataType type, bool &stored)
{
    // The date matches inside a window built by StoreValues::From and To. The stored-check tests
    // find a log stored 0.4 s before or after the header's date but not one stored 1 s later.
    // Whether the identity texts match regardless of letter case depends on how the store's
    // columns collate.
    const DbRecordSet rows = db.OpenRecordset(
        QStringLiteral(
            "Select SeqNo From Log_Head Where Dates > ? And Dates < ? And UserID = ? And SerialNo = ? "
            "And StationID = ? And Types = ?;"),
        {StoreValues::From(header.Dates), StoreValues::To(header.Dates), header.UserID, header.SerialNo,
         header.StationID, int(type)});
    // When the query fails, stored is left unchanged and the caller reads the reason from
    // Db::LastError.
    if (!rows.IsOpen())
        return false;
    // Any matching row counts, whatever its number.
    stored = rows.RecordCount() > 0;
    return true;
}

} // namespace LogHeadColumns
