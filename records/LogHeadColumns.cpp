#include "records/LogHeadColumns.h"

#include "core/Db.h"

namespace LogHeadColumns
{

void AddRanges(StoreValues::Row &row, const LogHeaderFields &header)
{
    for (size_t i = 0; i < header.Range.size(); ++i)
        row.Add(LogHeaderFields::RangeColumn(i), header.Range[i]);
}

void AddGas1(StoreValues::Row &row, const GasListEntry &gas)
{
    using StoreValues::BlankWhenEmpty;
    using StoreValues::Single;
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

} // namespace LogHeadColumns
