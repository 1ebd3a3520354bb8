#pragma once

#include "core/DateValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <optional>
#include <utility>

class DbRecordSet;
class QSqlError;

// One open database file. Each instance holds its own Qt Sql connection, named uniquely and removed
// again on Close (and on destruction), so routines that open the file themselves never share state.
// Every value reaches SQL as a bound parameter ("?" placeholders, in order); statements are never
// built from values. A QString binds as text even when null (''); only Null() binds SQL NULL.
class Db
{
  public:
    Db();
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // How long a statement waits for another connection (another program) that holds the store, in
    // SQLite's own wait, which pumps no events: a second copy or a reader holds it for a moment.
    static constexpr int BusyTimeoutMs = 5000;

    // Opens an existing database file; a missing file is an error (it is never created here). A file SQLite
    // would say holds no database, once it had acted on the journal or write-ahead log beside it
    // (DatabaseHeader, JournalPlayBack), is said so ("file is not a database", NoDatabase()) and never
    // reaches SQLite, so that journal or log keeps its bytes; every other file is SQLite's to open.
    // busyTimeoutMs 0: a store another connection holds fails at once (Busy()), for a caller that
    // waits its own way.
    bool Open(const QString &path, int busyTimeoutMs = BusyTimeoutMs);
    // Opens Globals::DatabasePath.
    bool Open();
    bool IsOpen() const;
    // The write version the file's header gives (byte 18: 1 a rollback journal, 2 a write-ahead log; SQLite
    // opens a file of a higher one to be read only); nothing when it could not be read, or a connection of
    // this process has the file open (its locks would be dropped by the read).
    static std::optional<int> HeaderWriteVersion(const QString &path);
    // How many connections this process has open now, on any store.
    static int OpenConnections();
    // Rolls back an unfinished transaction, then closes and removes the connection.
    void Close();

    // Runs a statement that returns no rows.
    bool Execute(const QString &sql, const QVariantList &values = {});
    // Rows changed by the last successful Execute.
    int RowsAffected() const { return m_rowsAffected; }

    // Runs a query and loads its rows; check DbRecordSet::IsOpen() (or Db::LastError) for failure.
    DbRecordSet OpenRecordset(const QString &sql, const QVariantList &values = {});

    // Whether the file holds the table (names compared without regard to case, as SQL does). The
    // program never creates SensorHistory; a database written elsewhere may hold it.
    bool HasTable(const QString &table);

    // The table's highest SeqNo plus 1, or 1 when the table is empty; 0 when the query fails.
    // table must be one of the program's own table names (checked; never outside text).
    qint64 NextSeqNo(const QString &table);

    bool BeginTrans();
    // A transaction that holds the store whole from its start: no other connection may read or write
    // it until the commit or the rollback. Fails Busy when another connection reads or writes it still
    // after the busy timeout the store was opened with.
    bool BeginExclusiveTrans();
    bool CommitTrans();
    bool Rollback();
    bool InTransaction() const { return m_inTransaction; }
    // A part of the running transaction that can be undone alone: its statements are undone by
    // RollbackToSavepoint and kept in the transaction by ReleaseSavepoint. One part at a time. A
    // RollbackToSavepoint that fails means the store gave up the whole transaction itself (as SQLite
    // may on a full disk or an I/O error): nothing of it is left to commit.
    bool Savepoint();
    bool RollbackToSavepoint();
    bool ReleaseSavepoint();

    // The last failure: the file and the store's own reason ("<file>: database is locked"), in the
    // edition's words where the program has them, else in SQLite's; never the driver's.
    QString LastError() const { return m_lastError; }
    // The same reason without the file, for a text that names the file itself.
    QString LastReason() const { return m_lastReason; }
    // The last failure was the store held by another connection (SQLite's busy or locked).
    bool Busy() const { return m_busy; }
    // The last failure was a write to a store this account may only read (the file, or its folder,
    // which must take the store's journal, made read-only).
    bool ReadOnly() const { return m_readOnly; }
    // The last failure was a file that holds no database, found so before SQLite was handed it or by
    // SQLite itself.
    bool NoDatabase() const { return m_noDatabase; }
    QString Path() const { return m_path; }

    // Parameter helpers: SQL NULL, YesNo columns (stored 0/1) and dates.
    static QVariant Null() { return QVariant(); }
    static QVariant YesNo(bool value) { return QVariant(value ? 1 : 0); }
    // Date columns hold the date value as REAL, so sentinels such as NoDate come back exactly.
    static QVariant DateParam(const DateValue &date) { return QVariant(date.value()); }

  private:
    bool Fail(const QString &reason);
    bool Fail(const QSqlError &error);
    bool NotOpen();
    bool Begin(const QString &statement);
    // A statement of the transaction's own (Begin, Commit, Rollback): RowsAffected stays.
    bool RunTransactionStatement(const QString &sql);
    QString m_connection;
    QString m_path;
    // The device and number of the file the connection opened (links followed); none when it could not
    // be looked up.
    std::optional<std::pair<quint64, quint64>> m_file;
    QString m_errorFile; // the file the failures name: the one opened last
    QString m_lastError;
    QString m_lastReason;
    bool m_busy = false;
    bool m_readOnly = false;
    bool m_noDatabase = false;
    int m_rowsAffected = 0;
    bool m_inTransaction = false;
};

// The rows of one query, loaded whole when it is opened, with a current row (fields by column name,
// names compared without regard to case). It does not keep the connection busy: the Db may be closed
// while the record set is still read.
class DbRecordSet
{
  public:
    DbRecordSet() = default;

    bool IsOpen() const { return m_open; }
    QString Error() const { return m_error; }
    void Close();

    int RecordCount() const { return m_rows.size(); }
    // Past the last row (also when there are no rows).
    bool Eof() const { return !m_open || m_current >= m_rows.size(); }
    // Before the first row (also when there are no rows).
    bool Bof() const { return !m_open || m_current < 0 || m_rows.isEmpty(); }
    void MoveFirst() { m_current = 0; }
    void MoveLast() { m_current = m_rows.isEmpty() ? 0 : m_rows.size() - 1; }
    void MoveNext();
    void MovePrevious();
    int Position() const { return m_current; }

    QStringList FieldNames() const { return m_names; }
    bool HasField(const QString &name) const;
    // Value of the current row's column; an invalid QVariant for an unknown column or no current row.
    QVariant Field(const QString &name) const;
    QVariant Field(int column) const;
    // True for SQL NULL, an unknown column and no current row.
    bool IsNull(const QString &name) const;
    // The column's value converted, or ifNull when it is NULL (or not convertible).
    qint64 IntField(const QString &name, qint64 ifNull = 0) const;
    double RealField(const QString &name, double ifNull = 0.0) const;
    QString TextField(const QString &name, const QString &ifNull = QString()) const;
    bool YesNoField(const QString &name, bool ifNull = false) const;
    DateValue DateField(const QString &name, const DateValue &ifNull = NoDate) const;
    // The same by column number, for a reader of many rows whose columns it chose itself.
    qint64 IntAt(int column, qint64 ifNull = 0) const;
    QString TextAt(int column, const QString &ifNull = QString()) const;

  private:
    friend class Db;
    int ColumnIndex(const QString &name) const;

    bool m_open = false;
    QString m_error;
    QStringList m_names;
    QHash<QString, int> m_index; // lower-case name -> column
    QVector<QVariantList> m_rows;
    int m_current = 0;
};
