#pragma once

#include "core/DatabaseSchema.h"
#include "core/GasListInfoSource.h"
#include "records/LogFields.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class clsInstrument;
class QFile;
class Db;
class DbRecordSet;
class LogTransaction;

// What the seven log record classes share: key, stored SeqNo, error flag, the instrument the log
// belongs to, the header fields (GasBaseInfo) and a gas list of two entries of which only gas 0 is
// served (GasListInfo). Answers: an invalid QVariant is "Empty" (a gas the record does not serve),
// GasListInfoSource::GasListNull() is "Null" (a field the record does not hold).
class clsLogRecord : public GasListInfoSource
{
  public:
    static constexpr int GasEntries = 2;

    ~clsLogRecord() override = default;

    QString Key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    qint32 SeqNo() const { return m_seqNo; }
    void setSeqNo(qint32 seqNo) { m_seqNo = seqNo; }
    // Set when the log failed to decode; such a log is never stored.
    bool Error() const { return m_error; }
    void setError(bool error) { m_error = error; }
    // The instrument the log belongs to (not owned: the caller keeps it alive while the record uses
    // it; nullptr for none).
    clsInstrument *Instrument() const { return m_instrument; }
    void setInstrument(clsInstrument *instrument) { m_instrument = instrument; }

    // The database file this record opens: the program's database path when it was last cleared.
    QString DatabaseFile() const { return m_databasePath; }

    virtual void ClearDatas() = 0;

    virtual QVariant GasBaseInfo(int index) const;
    virtual void setGasBaseInfo(int index, const QVariant &value);
    QVariant GasListInfo(qint16 gas, int field) const override;
    virtual void setGasListInfo(qint16 gas, int field, const QVariant &value);

    // Stores the log in a transaction of its own. False when the database could not take it (nothing
    // of it is then stored); true when it was stored, was stored already, or is not to be stored.
    virtual bool Update();
    // The same rows written through db, which the caller opened and holds in a transaction: the caller
    // commits, so the records of one log can share one commit, and rolls back after a false (db then
    // says whether another program held the store).
    bool StoreIn(Db &db);
    // Reads the stored log with SeqNo back; false when there is no such log or it cannot be read.
    virtual bool ReLoad() = 0;

    // Why the last decoding or database operation failed ("" when none did).
    QString LastFailure() const { return m_lastFailure; }

    // The gases GasListInfo answers (gas 0).
    static bool ServesGas(qint16 gas) { return gas >= 0 && gas < GasEntries - 1; }
    // The GasN columns (n = group, 1 to 5) of a Log_Head row into the entry, with the same NULL defaults.
    static void ReadGasGroup(const DbRecordSet &row, int group, GasListEntry &gas);

  protected:
    clsLogRecord() = default;

    // The statements of one store in the transaction given (see LogTransaction), which they begin when
    // there is something to write and commit at the end. What Update and StoreIn answer.
    virtual bool WriteLog(LogTransaction &transaction);

    // Header and gas 0 to their defaults, SeqNo 0, and the database path taken anew. LogNo, gas 1,
    // Key, Error and Instrument are the class's own business.
    void ClearCommon();
    // Whether the class holds Last (index 3, read only) and Dcount (index 10).
    virtual bool HoldsLast() const { return false; }
    virtual bool HoldsDcount() const { return true; }

    // Before a reload: the header (LogNo included) and gas 0 back to their defaults, so nothing of a
    // log loaded before remains.
    void ClearLoaded();
    // Reads the current Log_Head row into the header and gas 0; a NULL column gives its default for
    // stored logs ("Name None", the present time, dashes, -101 ...).
    void ReadLogHead(const DbRecordSet &row);
    // The first steps of every ReLoad: opens db on the database file and reads the Log_Head row of
    // SeqNo with ReadLogHead; head keeps the row for the class's further columns. False, with the
    // failure noted, when the file or the row is missing or the query fails.
    bool LoadLogHead(Db &db, DbRecordSet &head);
    // A trend reload's data file opened for reading; true when it is open. Else `ok` says what the
    // read answers: true for a missing file (it holds no records), false (failure noted) when the file
    // is there but cannot be opened.
    bool OpenTrendForReload(QFile &file, bool &ok);
    // A trend reload's raw-data CSV (WorkFolder/<Names>.csv) written whole; false, with the failure
    // noted, when it cannot be written.
    bool WriteRawData(const QStringList &lines);
    // A stored trend whose FolderID names no data folder: the failure noted, false.
    bool NoDataFolder();
    // A trend log's Names (prefix, Dates as ddhhnnss, "_", SerialNo) and FolderID (mm/yy), with its
    // year and month folders made; false (Error set) when they cannot be made.
    bool NameTrendLog(const QString &prefix);
    // The first steps of storing a log that has a Log_Head row of its own (trends, snap shots): with
    // Error set, no instrument, or a log of the kind with this date and identity stored already, there
    // is nothing to write and `answer` holds what Update answers; else the transaction has begun.
    bool BeginOwnStore(LogTransaction &transaction, DataType type, bool &answer);
    // Inserts the log's own Log_Head row under the next free SeqNo; its key, or 0 on a failure.
    qint64 InsertOwnHead(Db &db, DataType type, qint32 dcount, bool withLast);

    bool Fail(const QString &why)
    {
        m_lastFailure = why;
        return false;
    }
    // A log that failed to decode: Error set, the failure noted, false.
    bool DecodeFailure(const QString &why)
    {
        setError(true);
        return Fail(why);
    }
    // Decodes the block header of an event or history log at st (serial-03 rule, sampling not taken
    // from the gas code, no range markers) into the header and gas list; false through DecodeFailure.
    bool DecodeEventBlockHeader(const QByteArray &block, qint16 &st);
    void ClearFailure() { m_lastFailure.clear(); }

    LogHeaderFields m_header;
    std::array<GasListEntry, GasEntries> m_gas;

  private:
    QString m_key;
    qint32 m_seqNo = 0;
    bool m_error = false;
    clsInstrument *m_instrument = nullptr;
    QString m_databasePath;
    QString m_lastFailure;
};
