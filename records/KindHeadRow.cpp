#include "records/KindHeadRow.h"

#include "core/Db.h"
#include "core/Messages.h"
#include "records/StoreValues.h"

namespace KindHeadRow
{
namespace
{
const QString IdentityCondition =
    QStringLiteral("UserID = ? And StationID = ? And SerialNo = ? And Types = ?");

QVariantList ConditionValues(const Identity &identity, DataType type)
{
    return {identity.user, identity.station, identity.serial, int(type)};
}
} // namespace

Identity IdentityOf(const LogHeaderFields &header)
{
    return {modMain::BlankFiller(header.UserID, modMain::UserIDKind),
            modMain::BlankFiller(header.StationID, modMain::StationIDKind),
            modMain::BlankFiller(header.SerialNo, modMain::SerialNoKind)};
}

qint64 Find(Db &db, const Identity &identity, DataType type)
{
    const DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where ") +
                                                  IdentityCondition + QStringLiteral(" Order By SeqNo;"),
                                              ConditionValues(identity, type));
    if (!rows.IsOpen())
        return -1;
    return rows.Eof() ? 0 : rows.IntField(QStringLiteral("SeqNo"), 0);
}

bool Touch(Db &db, const Identity &identity, DataType type)
{
    QVariantList values{Db::DateParam(StoreValues::NowToSecond())};
    values << ConditionValues(identity, type);
    return db.Execute(QStringLiteral("Update Log_Head Set Dates = ? Where ") + IdentityCondition +
                          QLatin1Char(';'),
                      values);
}

bool Insert(Db &db, const NewRow &row, const LogHeaderFields &header, const GasListEntry &gas)
{
    using StoreValues::BlankWhenEmpty;
    using StoreValues::Single;
    const Identity identity = IdentityOf(header);
    StoreValues::Row head;
    head.Add(QStringLiteral("SeqNo"), row.seqNo)
        .Add(QStringLiteral("Names"), row.names)
        .Add(QStringLiteral("Dates"), Db::DateParam(StoreValues::NowToSecond()));
    if (row.writesLogNo)
        head.Add(QStringLiteral("LogNo"), header.LogNo);
    head.Add(QStringLiteral("UserID"), identity.user)
        .Add(QStringLiteral("StationID"), identity.station)
        .Add(QStringLiteral("SerialNo"), identity.serial)
        .Add(QStringLiteral("Types"), int(row.type))
        .Add(QStringLiteral("RomNum"), row.romNumber)
        .Add(QStringLiteral("Interval"), header.Interval)
        .Add(QStringLiteral("Sampling"), row.sampling)
        .Add(QStringLiteral("FolderID"), QStringLiteral("-----"))
        .Add(QStringLiteral("Dcount"), row.dcount)
        .Add(QStringLiteral("LunchBreak"), header.LunchBreak);
    for (size_t i = 0; i < header.Range.size(); ++i)
        head.Add(LogHeaderFields::RangeColumn(i), header.Range[i]);
    head.Add(QStringLiteral("Gas1Name"), BlankWhenEmpty(gas.Name))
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
    return db.Execute(head.InsertInto(QStringLiteral("Log_Head")), head.Values());
}
} // namespace KindHeadRow
