// Storing a snap shot and loading it back.
#include "records/clsSnapShot.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"
#include "records/LogHeadColumns.h"
#include "records/LogTransaction.h"
#include "records/StoreValues.h"

using StoreValues::BlankWhenEmpty;
using StoreValues::Single;

// Stores the record inside the caller's transaction. When BeginOwnStore returns false, the method
// returns whatever that call left in answer, which starts as true. Otherwise it inserts a Log_Head
// row, then one SnapShot row whose RelNo is that head's key, and commits only after both have gone
// in.
bool clsSnapShot::WriteLog(LogTransaction &transaction)
{
    bool answer = true;
    if (!BeginOwnStore(transaction, SnapShotData, answer))
        return answer;
    Db &db = transaction.Connection();

    // Only slot 0 of the gas list, the extras and the value rows is stored, and it goes into the
    // Gas1 columns.
    const GasListEntry &gas = m_gas[0];
    const SnapGasExtras &x = m_extras[0];
    const SnapValueRow &reading = m_values[0];
    // A key of zero or less ends the store here with false. Fail is not called and nothing is
    // committed.
    const qint64 headKey = InsertOwnHead(db, SnapShotData, 1, /*withLast*/ true);
    if (headKey <= 0)
        return false;

    // The SnapShot row takes its own key from the SnapShot sequence. Zero or less is reported with
    // the connection's last error.
    const qint64 shotKey = db.NextSeqNo(QStringLiteral("SnapShot"));
    if (shotKey <= 0)
        return Fail(db.LastError());
    // Row keeps columns and values in step, so the order of the Add calls is the order of the
    // bound values in the INSERT.
    StoreValues::Row shot;
    // WriteDates is the moment of storing, cut to the second, while Dates is the log's own date
    // from the header. Range stores yes when the first range flag is nonzero; ReLoad reads yes
    // back as -1.
    shot.Add(QStringLiteral("SeqNo"), shotKey)
        .Add(QStringLiteral("RelNo"), headKey)
        .Add(QStringLiteral("UserID"), GasBaseInfo(BaseInfoField::UserID))
        .Add(QStringLiteral("StationID"), GasBaseInfo(BaseInfoField::StationID))
        .Add(QStringLiteral("SerialNo"), GasBaseInfo(BaseInfoField::SerialNo))
        .Add(QStringLiteral("WriteDates"), Db::DateParam(DateValue::nowToTheSecond()))
        .Add(QStringLiteral("Dates"), Db::DateParam(m_header.Dates))
        .Add(QStringLiteral("SPE"), x.SPE)
        .Add(QStringLiteral("DispLimitUpper"), Single(x.DispLimitUpper))
        .Add(QStringLiteral("DispLimitLower"), Single(x.DispLimitLower))
        .Add(QStringLiteral("Digit1"), Single(x.Digit1))
        .Add(QStringLiteral("Unit1"), StoreValues::Text(x.Unit1))
        .Add(QStringLiteral("Digit2"), Single(x.Digit2))
        .Add(QStringLiteral("Unit2"), StoreValues::Text(x.Unit2))
        .Add(QStringLiteral("ChangeAt"), Single(x.ChangeAt))
        .Add(QStringLiteral("Range"), Db::YesNo(reading.Range[0] != 0))
        .Add(QStringLiteral("Name1"), StoreValues::Text(x.Name1))
        .Add(QStringLiteral("Name2"), StoreValues::Text(x.Name2))
        .Add(QStringLiteral("Name3"), StoreValues::Text(x.Name3));
    // An empty gas name or unit is written as one blank, unlike the extras' texts, which go in as
    // ''. The status is bound as a 32-bit integer.
    shot.Add(QStringLiteral("Gas1Name"), BlankWhenEmpty(gas.Name))
        .Add(QStringLiteral("Gas1Full"), Single(gas.Full))
        .Add(QStringLiteral("Gas1Desit"), Single(gas.Desit))
        .Add(QStringLiteral("Gas1Point"), gas.Point)
        .Add(QStringLiteral("Gas1Unit"), BlankWhenEmpty(gas.Unit))
        .Add(QStringLiteral("Gas1Enable"), Db::YesNo(gas.Enable))
        .Add(QStringLiteral("Gas1val"), Single(reading.Value[0]))
        .Add(QStringLiteral("Gas1sts"), static_cast<qint32>(reading.Status[0]));
    // Because of the ||, Commit is called only when the insert succeeded. Either failure is
    // reported with the connection's last error.
    if (!db.Execute(shot.InsertInto(QStringLiteral("SnapShot")), shot.Values()) || !transaction.Commit())
        return Fail(db.LastError());
    return true;
}

// Resets the failure state, the loaded state and slot 0 before any read, so a failed or empty read
// leaves defaults instead of the previous log's values. It then loads the Log_Head row and after
// that the SnapShot row whose RelNo equals this log's SeqNo.
bool clsSnapShot::ReLoad()
{
    ClearFailure();
    ClearLoaded();
    m_extras[0].Clear();
    m_values[0] = SnapValueRow{};

    Db db;
    DbRecordSet head;
    if (!LoadLogHead(db, head))
        return false;

    const DbRecordSet rows =
        db.OpenRecordset(QStringLiteral("Select * From SnapShot Where RelNo = ?;"), {SeqNo()});
    if (!rows.IsOpen())
        return Fail(db.LastError());
    // A log with no SnapShot row is no error: the head is loaded and the readings keep their
    // cleared defaults.
    if (rows.Eof())
        return true;
    SnapValueRow &reading = m_values[0];
    reading.SeqNo = static_cast<qint32>(rows.IntField(QStringLiteral("SeqNo"), 0));
    reading.Value[0] = rows.RealField(QStringLiteral("Gas1val"), modGasCommon::NoValue);
    reading.Status[0] = rows.RealField(QStringLiteral("Gas1sts"), modGasCommon::NoValue);
    // Yes reads as -1 and no as 0. A NULL Range column gives -101.
    reading.Range[0] = rows.IsNull(QStringLiteral("Range"))
                           ? qint16(-101)
                           : qint16(rows.YesNoField(QStringLiteral("Range")) ? -1 : 0);
    SnapGasExtras &x = m_extras[0];
    // Each extras field passes its just-cleared value as the default, so a NULL column leaves that
    // field as Clear set it.
    x.Name1 = rows.TextField(QStringLiteral("Name1"), x.Name1);
    x.Name2 = rows.TextField(QStringLiteral("Name2"), x.Name2);
    x.Name3 = rows.TextField(QStringLiteral("Name3"), x.Name3);
    x.SPE = static_cast<qint16>(rows.IntField(QStringLiteral("SPE"), x.SPE));
    x.DispLimitUpper = rows.RealField(QStringLiteral("DispLimitUpper"), x.DispLimitUpper);
    x.DispLimitLower = rows.RealField(QStringLiteral("DispLimitLower"), x.DispLimitLower);
    x.Digit1 = rows.RealField(QStringLiteral("Digit1"), x.Digit1);
    x.Unit1 = rows.TextField(QStringLiteral("Unit1"), x.Unit1);
    x.Digit2 = rows.RealField(QStringLiteral("Digit2"), x.Digit2);
    x.Unit2 = rows.TextField(QStringLiteral("Unit2"), x.Unit2);
    x.ChangeAt = rows.RealField(QStringLiteral("ChangeAt"), x.ChangeAt);
    return true;
}
