// A stored log's Log_Head row read back into a record.
#include "core/Db.h"
#include "core/StoreReads.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"
#include "records/LogHeadColumns.h"
#include "records/LogNames.h"
#include "records/LogRecord.h"
#include "records/LogTransaction.h"
#include "records/StoreValues.h"

// Clear keeps LogNo, so LogNo is set to 0 here for the loaded state to start from nothing. Only
// gas 0 is reset.
void clsLogRecord::ClearLoaded()
{
    m_header.Clear();
    m_header.LogNo = 0;
    m_gas[0].Clear();
}

// Reads each column with a fallback for NULL. Dates falls back to EmptyDate. Last and Dcount are
// read only for kinds that hold them and otherwise keep their current values.
void clsLogRecord::ReadLogHead(const DbRecordSet &row)
{
    const auto integer = [&row](const QString &column, qint64 ifNull) {
        return row.IntField(column, ifNull);
    };
    m_header.Names = row.TextField(QStringLiteral("Names"), QString::fromUtf16(LogNames::NamesIfNull));
    m_header.Dates = row.DateField(QStringLiteral("Dates"), EmptyDate);
    if (HoldsLast())
        m_header.Last = row.DateField(QStringLiteral("Last"), NoDate);
    // NULL reads as a single blank, which the setter turns into the dash-filled form, just like a
    // blank text.
    m_header.setUserID(row.TextField(QStringLiteral("UserID"), QStringLiteral(" ")));
    m_header.setStationID(row.TextField(QStringLiteral("StationID"), QStringLiteral(" ")));
    m_header.setSerialNo(row.TextField(QStringLiteral("SerialNo"), QStringLiteral(" ")));
    m_header.Interval = static_cast<qint32>(integer(QStringLiteral("Interval"), 0));
    m_header.Sampling = static_cast<qint16>(integer(QStringLiteral("Sampling"), 0));
    if (HoldsDcount())
        m_header.Dcount = static_cast<qint32>(integer(QStringLiteral("Dcount"), 0));
    m_header.FolderID =
        row.TextField(QStringLiteral("FolderID"), QString::fromUtf16(LogNames::FolderIdIfNull));
    m_header.LunchBreak = static_cast<qint16>(integer(QStringLiteral("LunchBreak"), 0));
    // A NULL range limit reads as -101.
    for (size_t i = 0; i < m_header.Range.size(); ++i)
        m_header.Range[i] = static_cast<qint32>(integer(LogHeaderFields::RangeColumn(i), -101));

    // The Gas1 columns fill gas 0, mirroring LogHeadColumns::AddGas1.
    ReadGasGroup(row, 1, m_gas[0]);
}

// The store is opened with the busy timeout from StoreReads. Every failure is reported through
// Fail: the store could not be opened, the query failed, or no row has this SeqNo. On success,
// head stays on the row that was read, so the caller can keep reading from it.
bool clsLogRecord::LoadLogHead(Db &db, DbRecordSet &head)
{
    // A log is loaded on the window's thread, also while a download waits for a held store.
    if (!db.Open(DatabaseFile(), StoreReads::BusyTimeoutMs()))
        return Fail(db.LastError());
    head = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?;"), {SeqNo()});
    if (!head.IsOpen())
        return Fail(db.LastError());
    if (head.Eof())
        return Fail(QStringLiteral("no stored log %1").arg(SeqNo()));
    ReadLogHead(head);
    return true;
}

void clsLogRecord::ReadGasGroup(const DbRecordSet &row, int group, GasListEntry &gas)
{
    // For group 1, the prefix gives column names such as "Gas1Full" and "Gas1MaxDate".
    const QString prefix = QStringLiteral("Gas%1").arg(group);
    const auto column = [&prefix](const char *name) { return prefix + QLatin1String(name); };
    const auto real = [&row, &column](const char *name) {
        return row.RealField(column(name), modGasCommon::NoValue);
    };
    // For NULL columns: reals read as modGasCommon::NoValue, Point and both dates as -101, Enable
    // as true, and Name and Unit as empty.
    gas.Name = row.TextField(column("Name"), QString());
    gas.Full = real("Full");
    gas.Desit = real("Desit");
    gas.Point = static_cast<qint16>(row.IntField(column("Point"), -101));
    gas.Unit = row.TextField(column("Unit"), QString());
    gas.Avr = real("Avr");
    gas.Max = real("Max");
    gas.Min = real("Min");
    gas.MaxDate = row.DateField(column("MaxDate"), DateValue(-101));
    gas.MinDate = row.DateField(column("MinDate"), DateValue(-101));
    gas.Enable = row.YesNoField(column("Enable"), true);
    gas.Warning = real("Warning");
    gas.Alarm = real("Alarm");
    gas.Stel = real("Stel");
    gas.Twa = real("Twa");
    gas.Ratio = real("Ratio");
}

// Returns true only when the transaction has begun and no matching log is stored, meaning the
// caller goes on to insert. On false, answer is the result to report. A log that failed to decode,
// or one already stored, leaves answer true. A missing instrument or a failed begin or lookup sets
// answer through Fail. The lookup runs after Begin, so it shares the transaction with the insert
// that follows.
bool clsLogRecord::BeginOwnStore(LogTransaction &transaction, DataType type, bool &answer)
{
    ClearFailure();
    answer = true;
    if (Error())
        return false; // a log that failed to decode is never stored
    if (!Instrument()) {
        answer = Fail(QStringLiteral("no instrument attached"));
        return false;
    }
    bool stored = false;
    Db &db = transaction.Connection();
    if (!transaction.Begin() || !LogHeadColumns::FindStored(db, m_header, type, stored)) {
        answer = Fail(db.LastError());
        return false;
    }
    return !stored;
}

qint64 clsLogRecord::InsertOwnHead(Db &db, DataType type, qint32 dcount, bool withLast)
{
    // The key is taken before the row is built and is checked only after, at the insert.
    const qint64 key = db.NextSeqNo(QStringLiteral("Log_Head"));
    StoreValues::Row head;
    // Instrument() is dereferenced here without a check; BeginOwnStore refuses a record that has
    // no instrument.
    LogHeadColumns::AddOwnRow(head, {key, type, Instrument()->RomNumber(), dcount, withLast}, m_header,
                              m_gas[0]);
    // A key of 0 or below, or a failed insert, is reported through Fail and returns 0, so 0 never
    // names a stored row.
    if (key <= 0 || !db.Execute(head.InsertInto(QStringLiteral("Log_Head")), head.Values())) {
        Fail(db.LastError());
        return 0;
    }
    return key;
}
