#include "core/Db.h"

#include "core/DatabaseSchema.h"
#include "core/Globals.h"
#include "core/Numbers.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

QString NewConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("vq3500-db-%1").arg(++counter);
}

// A null QString would bind as SQL NULL; a text is stored as text even when empty. Only Db::Null()
// (an invalid QVariant) binds NULL.
QVariant BindValue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    return v;
}

bool Prepare(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant &v : values)
        query.addBindValue(BindValue(v));
    return true;
}

} // namespace

Db::Db() = default;

Db::~Db()
{
    Close();
}

bool Db::Open()
{
    return Open(Globals::DatabasePath);
}

bool Db::Open(const QString &path)
{
    Close();
    m_lastError.clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Fail(QStringLiteral("database file not found: %1").arg(path));
    const QString name = NewConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A second program copy or a reader may hold the file for a moment.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            m_lastError = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return false;
        }
    }
    m_connection = name;
    m_path = path;
    // The logs may exist nowhere else once the logger is cleared: every commit syncs the rollback
    // journal's removal into the folder too, so a power loss right after a commit cannot roll it back.
    if (!Execute(QStringLiteral("PRAGMA synchronous = EXTRA;"))) {
        const QString error = m_lastError;
        Close();
        m_lastError = error;
        return false;
    }
    // SQLite opens any file lazily; read the schema now so a file that is no database fails here.
    DbRecordSet probe = OpenRecordset(QStringLiteral("Select count(*) From sqlite_master;"));
    if (!probe.IsOpen()) {
        const QString error = m_lastError;
        Close();
        m_lastError = error;
        return false;
    }
    return true;
}

bool Db::IsOpen() const
{
    return !m_connection.isEmpty();
}

void Db::Close()
{
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_path.clear();
    m_inTransaction = false;
}

bool Db::Fail(const QString &what)
{
    m_lastError = what;
    return false;
}

bool Db::Execute(const QString &sql, const QVariantList &values)
{
    m_rowsAffected = 0;
    if (!IsOpen())
        return Fail(QStringLiteral("database not open"));
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!Prepare(query, sql, values) || !query.exec())
        return Fail(query.lastError().text());
    m_rowsAffected = query.numRowsAffected();
    return true;
}

bool Db::HasTable(const QString &table)
{
    const DbRecordSet found = OpenRecordset(
        QStringLiteral("Select name From sqlite_master Where type = 'table' And name = ? COLLATE NOCASE;"), {table});
    return found.IsOpen() && found.RecordCount() > 0;
}

DbRecordSet Db::OpenRecordset(const QString &sql, const QVariantList &values)
{
    DbRecordSet rs;
    if (!IsOpen()) {
        rs.m_error = QStringLiteral("database not open");
        Fail(rs.m_error);
        return rs;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!Prepare(query, sql, values) || !query.exec()) {
        rs.m_error = query.lastError().text();
        Fail(rs.m_error);
        return rs;
    }
    const QSqlRecord header = query.record();
    for (int i = 0; i < header.count(); ++i) {
        rs.m_names << header.fieldName(i);
        rs.m_index.insert(header.fieldName(i).toLower(), i);
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(header.count());
        for (int i = 0; i < header.count(); ++i)
            row << query.value(i);
        rs.m_rows << row;
    }
    if (query.lastError().isValid()) {
        rs = DbRecordSet();
        rs.m_error = query.lastError().text();
        Fail(rs.m_error);
        return rs;
    }
    rs.m_open = true;
    return rs;
}

qint64 Db::NextSeqNo(const QString &table)
{
    if (!DatabaseSchema::TableNames().contains(table, Qt::CaseInsensitive)) {
        Fail(QStringLiteral("unknown table: %1").arg(table));
        return 0;
    }
    DbRecordSet rs = OpenRecordset(QStringLiteral("Select Max(SeqNo) As MaxSeq From %1;").arg(table));
    if (!rs.IsOpen())
        return 0;
    return rs.IsNull(QStringLiteral("MaxSeq")) ? 1 : rs.IntField(QStringLiteral("MaxSeq")) + 1;
}

bool Db::BeginTrans()
{
    if (!IsOpen())
        return Fail(QStringLiteral("database not open"));
    if (m_inTransaction)
        return Fail(QStringLiteral("a transaction is already running"));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return Fail(db.lastError().text());
    m_inTransaction = true;
    return true;
}

bool Db::CommitTrans()
{
    if (!IsOpen() || !m_inTransaction)
        return Fail(QStringLiteral("no transaction to commit"));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.commit()) {
        const QString error = db.lastError().text();
        db.rollback();
        m_inTransaction = false;
        return Fail(error);
    }
    m_inTransaction = false;
    return true;
}

bool Db::Rollback()
{
    if (!IsOpen() || !m_inTransaction)
        return Fail(QStringLiteral("no transaction to roll back"));
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    m_inTransaction = false;
    if (!db.rollback())
        return Fail(db.lastError().text());
    return true;
}

// --- DbRecordSet ---

void DbRecordSet::Close()
{
    *this = DbRecordSet();
}

void DbRecordSet::MoveNext()
{
    if (m_current < m_rows.size())
        ++m_current;
}

void DbRecordSet::MovePrevious()
{
    if (m_current >= 0)
        --m_current;
}

int DbRecordSet::ColumnIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

bool DbRecordSet::HasField(const QString &name) const
{
    return ColumnIndex(name) >= 0;
}

QVariant DbRecordSet::Field(int column) const
{
    if (!m_open || m_current < 0 || m_current >= m_rows.size() || column < 0 || column >= m_names.size())
        return QVariant();
    return m_rows.at(m_current).at(column);
}

QVariant DbRecordSet::Field(const QString &name) const
{
    return Field(ColumnIndex(name));
}

bool DbRecordSet::IsNull(const QString &name) const
{
    return Field(name).isNull();
}

// A REAL in an integer column (a store from elsewhere) converts only when it fits: infinity or
// 1e300 reads as the value of NULL.
qint64 DbRecordSet::IntField(const QString &name, qint64 ifNull) const
{
    const QVariant v = Field(name);
    if (v.isNull())
        return ifNull;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Numbers::toInt64(v.toDouble()).value_or(ifNull);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : ifNull;
}

double DbRecordSet::RealField(const QString &name, double ifNull) const
{
    const QVariant v = Field(name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return v.isNull() || !ok ? ifNull : d;
}

QString DbRecordSet::TextField(const QString &name, const QString &ifNull) const
{
    const QVariant v = Field(name);
    return v.isNull() ? ifNull : v.toString();
}

bool DbRecordSet::YesNoField(const QString &name, bool ifNull) const
{
    const QVariant v = Field(name);
    return v.isNull() ? ifNull : v.toLongLong() != 0;
}

DateValue DbRecordSet::DateField(const QString &name, const DateValue &ifNull) const
{
    const QVariant v = Field(name);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return v.isNull() || !ok ? ifNull : DateValue(d);
}
