/*
 * Finds, re-dates or adds the one Log_Head row that holds an instrument's records of one kind. The
 * row is matched by user, station and serial number in BlankFiller form, plus the kind number in
 * Types. FindOrInsert is the usual entry: it calls Find, then Touch when a row exists, or takes
 * the next SeqNo from the database and calls Insert when none does. All queries share one Where
 * clause, and ConditionValues fills its placeholders in the same order, so the two must change
 * together.
 */
#include "records/KindHeadRow.h"

#include "core/Db.h"
#include "core/Messages.h"
#include "records/LogHeadColumns.h"
#include "records/StoreValues.h"

namespace KindHeadRow
{
namespace
{
// Four placeholders: ConditionValues must give user, station, serial and type in exactly this
// order.
const QString IdentityCondition =
    QStringLiteral("UserID = ? And StationID = ? And SerialNo = ? And Types = ?");

QVariantList ConditionValues(const Identity &identity, DataType type)
{
    // The kind goes in as its int value, the same form Insert writes into Types.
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
    // A recordset that failed to open is a query failure (-1), kept apart from an empty result
    // (0).
    if (!rows.IsOpen())
        return -1;
    // Order By puts the lowest SeqNo first when the instrument has several rows of the kind.
    return rows.Eof() ? 0 : rows.IntField(QStringLiteral("SeqNo"), 0);
}

bool Touch(Db &db, const Identity &identity, DataType type)
{
    // The date comes first because the Set placeholder precedes the four Where placeholders. Every
    // matching row is re-dated, not only the one Find returned.
    QVariantList values{Db::DateParam(DateValue::nowToTheSecond())};
    values << ConditionValues(identity, type);
    return db.Execute(QStringLiteral("Update Log_Head Set Dates = ? Where ") + IdentityCondition +
                          QLatin1Char(';'),
                      values);
}

bool Insert(Db &db, const NewRow &row, const LogHeaderFields &header, const GasListEntry &gas)
{
    const Identity identity = IdentityOf(header);
    StoreValues::Row head;
    head.Add(QStringLiteral("SeqNo"), row.seqNo)
        .Add(QStringLiteral("Names"), row.names)
        .Add(QStringLiteral("Dates"), Db::DateParam(DateValue::nowToTheSecond()));
    // LogNo is given only when the kind asks for it; otherwise the statement names no LogNo
    // column.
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
    LogHeadColumns::AddRanges(head, header);
    LogHeadColumns::AddGas1(head, gas);
    return db.Execute(head.InsertInto(QStringLiteral("Log_Head")), head.Values());
}

Placed FindOrInsert(Db &db, const std::optional<NewRow> &row, DataType type, const LogHeaderFields &header,
                    const GasListEntry &gas)
{
    const Identity identity = IdentityOf(header);
    const qint64 found = Find(db, identity, type);
    // Non-zero covers both a found row and a failed Find. Only a found row (>0) is re-dated, and a
    // failed Touch turns it into -1. A Find failure passes through as -1.
    if (found != 0)
        return {found > 0 && !Touch(db, identity, type) ? -1 : found, false};
    if (!row)
        return {0, false};
    NewRow added = *row;
    // The caller's seqNo is replaced, and a non-positive answer counts as failure before any
    // insert is tried.
    added.seqNo = db.NextSeqNo(QStringLiteral("Log_Head"));
    if (added.seqNo <= 0 || !Insert(db, added, header, gas))
        return {-1, false};
    return {added.seqNo, true};
}
} // namespace KindHeadRow
