// Storing calibration history and bump tests under the instrument's history row, and loading them back.
#include "records/clsHistory.h"

#include "core/Db.h"
#include "core/Numbers.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"
#include "records/KindHeadRow.h"
#include "records/LogTransaction.h"
#include "records/StoreValues.h"

namespace
{
// Result rows keep 16-bit keys.
constexpr qint64 LastResultKey = 32767;

// A date is stored already when the row has a result of that time to the second.
std::optional<bool> IsHistoryStored(Db &db, const QString &table, qint64 relNo, const DateValue &date)
{
    // A date matches any stored result between StoreValues::From and StoreValues::To of it, that
    // is within the same second, under the same head row.
    const DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select SeqNo From %1 Where RelNo = ? And Dates > ? And Dates < ?;").arg(table),
        {relNo, StoreValues::From(date), StoreValues::To(date)});
    // A failed open gives nullopt so the writer can report db.LastError(), apart from a plain
    // not-stored.
    if (!rows.IsOpen())
        return std::nullopt;
    return rows.RecordCount() > 0;
}
} // namespace

bool clsHistory::WriteLog(LogTransaction &transaction)
{
    ClearFailure();
    if (Error())
        return true; // a record that failed to decode is never stored
    // The head row needs the instrument's ROM number, so a record without one fails instead of
    // being skipped.
    if (!Instrument())
        return Fail(QStringLiteral("no instrument attached"));
    // Any nonzero Sampling marks a bump test: it selects type BumpTest, the Bump table and the
    // Judge column.
    const bool bump = m_header.Sampling != 0;
    const DataType type = bump ? BumpTest : CalibrationHistory;
    const QString table = bump ? QStringLiteral("Bump") : QStringLiteral("cHistory");
    const KindHeadRow::Identity identity = KindHeadRow::IdentityOf(m_header);

    Db &db = transaction.Connection();
    if (!transaction.Begin())
        return Fail(db.LastError());
    // Find returns a negative value on a database failure and 0 when no head row of this identity
    // and type exists.
    qint64 relNo = KindHeadRow::Find(db, identity, type);
    if (relNo < 0)
        return Fail(db.LastError());
    if (relNo == 0)
        relNo = db.NextSeqNo(QStringLiteral("Log_Head"));
    else if (!db.Execute(QStringLiteral("Delete From Log_Head Where SeqNo = ?;"), {relNo}))
        return Fail(db.LastError());
    KindHeadRow::NewRow row;
    row.seqNo = relNo;
    row.names = bump ? QStringLiteral("Bump Test") : QStringLiteral("Calibration Histories");
    row.type = type;
    row.romNumber = Instrument()->RomNumber();
    // The stored sampling is normalised to 1 or 0 whatever nonzero value the header held.
    row.sampling = bump ? 1 : 0;
    row.dcount = m_header.Dcount;
    // relNo <= 0 here covers a NextSeqNo failure for Log_Head.
    if (relNo <= 0 || !KindHeadRow::Insert(db, row, m_header, m_gas[0]))
        return Fail(db.LastError());

    // With no dates no key is fetched. The loop does not run, so the 1 is never used.
    qint64 key = m_dcount > 0 ? db.NextSeqNo(table) : 1;
    if (key <= 0)
        return Fail(db.LastError());
    const GasListEntry &gas = m_gas[0];
    for (qint16 i = 0; i < m_dcount; ++i) {
        // Dates already stored under this head row are skipped and use no key, so writing the same
        // record again adds nothing.
        const auto stored = IsHistoryStored(db, table, relNo, m_dates[i]);
        if (!stored)
            return Fail(db.LastError());
        if (*stored)
            continue;
        // For example, with the next key at 32766 and three new dates, two rows get 32766 and
        // 32767. The third fails the whole write before Commit.
        if (key > LastResultKey)
            return Fail(QStringLiteral("the %1 table has no key left").arg(table));
        // Only result group 0 and gas m_gas[0] are written, as the Gas1 columns.
        const HistoryEntry &result = m_results[0][i];
        StoreValues::Row values;
        // WriteDates records the moment of storing. Dates is the result's own time.
        values.Add(QStringLiteral("SeqNo"), key)
            .Add(QStringLiteral("RelNo"), relNo)
            .Add(QStringLiteral("UserID"), identity.user)
            .Add(QStringLiteral("StationID"), identity.station)
            .Add(QStringLiteral("SerialNo"), identity.serial)
            .Add(QStringLiteral("WriteDates"), Db::DateParam(DateValue::nowToTheSecond()))
            .Add(QStringLiteral("Dates"), Db::DateParam(m_dates[i]))
            .Add(QStringLiteral("Gas1Name"), StoreValues::Text(gas.Name))
            .Add(QStringLiteral("Gas1Desit"), StoreValues::Single(gas.Desit))
            .Add(QStringLiteral("Gas1Point"), gas.Point)
            .Add(QStringLiteral("Gas1Unit"), StoreValues::Text(gas.Unit))
            .Add(QStringLiteral("Gas1Enable"), Db::YesNo(gas.Enable))
            .Add(QStringLiteral("Gas1Before"), StoreValues::Single(result.Before))
            .Add(QStringLiteral("Gas1After"), StoreValues::Single(result.After));
        if (bump)
            values.Add(QStringLiteral("Gas1Judge"), result.Judge);
        // InsertInto builds the column list from the names added, and Values gives their values in
        // the same order.
        if (!db.Execute(values.InsertInto(table), values.Values()))
            return Fail(db.LastError());
        ++key;
    }
    if (!transaction.Commit())
        return Fail(db.LastError());
    return true;
}

HistoryEntry clsHistory::ReadResult(const DbRecordSet &row, int group, bool bump)
{
    const auto column = [group](const char *name) {
        // Group 2 and "Before" give the column Gas2Before.
        return QStringLiteral("Gas%1%2").arg(group).arg(QLatin1String(name));
    };
    HistoryEntry result;
    // A missing or empty value reads as NoValue.
    result.Before = row.RealField(column("Before"), modGasCommon::NoValue);
    result.After = row.RealField(column("After"), modGasCommon::NoValue);
    // The judge is a whole number: the nearest one, a half to the even one; one beyond 16 bits is none.
    if (bump)
        result.Judge = Numbers::toInt16(row.RealField(column("Judge"), modGasCommon::NoValue))
                           .value_or(qint16(modGasCommon::NoValue));
    // The gas name falls back to an empty string.
    result.GasName = row.TextField(column("Name"), QString());
    return result;
}

bool clsHistory::ReLoad()
{
    ClearFailure();
    ClearLoaded();
    m_gas[1].Clear();
    // Results and dates are cleared first, so rows not read again cannot keep old values.
    ClearResults(Gases, DateRows);
    m_dates.fill(DateValue(0.0));
    m_dcount = 0;
    m_dataCount = 0;

    Db db;
    DbRecordSet head;
    if (!LoadLogHead(db, head))
        return false;
    ReadGasGroup(head, 2, m_gas[1]);

    // Any Types value other than CalibrationHistory reads from the Bump table.
    const bool bump = head.IntField(QStringLiteral("Types"), 0) != CalibrationHistory;
    // Newest dates come first, and SeqNo orders rows of the same time.
    DbRecordSet rows =
        db.OpenRecordset(QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates Desc, SeqNo;")
                             .arg(bump ? QStringLiteral("Bump") : QStringLiteral("cHistory")),
                         {SeqNo()});
    if (!rows.IsOpen())
        return Fail(db.LastError());
    // At most DateRows rows are read. Older rows beyond that are left out.
    for (qint16 i = 0; i < DateRows && !rows.Eof(); ++i, rows.MoveNext()) {
        m_dates[i] = rows.DateField(QStringLiteral("Dates"), EmptyDate);
        m_results[0][i].SeqNo = static_cast<qint32>(rows.IntField(QStringLiteral("SeqNo"), -1));
        for (int g = 0; g < Gases; ++g) {
            // ReadResult builds a fresh entry, so each group's SeqNo is saved and put back. Group
            // 0 thereby keeps the row's SeqNo set just above, the others what ClearResults left.
            const qint32 key = m_results[g][i].SeqNo;
            m_results[g][i] = ReadResult(rows, g + 1, bump);
            m_results[g][i].SeqNo = key;
        }
        // m_dataCount counts the rows read. m_dcount stays 0.
        ++m_dataCount;
    }
    return true;
}
