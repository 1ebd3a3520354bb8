#include "core/Db.h"

#include "core/BesideStore.h"
#include "core/DatabaseHeader.h"
#include "core/DatabaseSchema.h"
#include "core/EmptyStoreFile.h"
#include "core/FileRefusal.h"
#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "core/Globals.h"
#include "core/JournalPlayBack.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/UnsharedFile.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <utility>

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

// SQLite's primary result code of a failure (the driver reports the extended one); -1 when none.
int StoreResultCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

// SQLite's primary result codes that have a reason in the edition's words.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteIoError = 10;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADatabase = 26;

// The store's own reason in the edition's words. The driver's part of the error ("Unable to fetch
// row", "Error opening database") tells the user nothing and is left out.
QString StoreReason(const QSqlError &error)
{
    static const QHash<int, int> reasonTexts{{SqliteBusy, 9841},     {SqliteLocked, 9841},
                                             {SqliteReadOnly, 9842}, {SqliteNotADatabase, 9843},
                                             {SqliteCorrupt, 9844},  {SqliteFull, 9845},
                                             {SqliteCantOpen, 9846}, {SqliteIoError, 9847}};
    const int id = reasonTexts.value(StoreResultCode(error), 0);
    if (id != 0)
        return modMain::LoadMessage(id);
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

// Why the path is no database file to open, or an empty text when it is a file this account may read.
// A look-up the system refuses (a folder on the way this account may not enter, a file it may not
// read) gives the system's reason: SQLite would only say that it cannot open the file. The file is
// not opened here: closing a descriptor of it would drop the locks this process's connections hold.
QString DatabaseFileRefusal(const QString &path)
{
    if (path.isEmpty())
        return modMain::LoadMessage(9848);
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    errno = 0;
    if (calls.stat(native.constData(), &status) != 0) {
        const int error = errno;
        struct stat link;
        if (error != ENOENT)
            return FileSave::SystemReason(error);
        // A link that leads nowhere is there, but no file.
        return calls.lstat(native.constData(), &link) == 0 ? FileRefusal::Reason(0, 1)
                                                            : modMain::LoadMessage(9848);
    }
    // Links are followed here: what they lead to counts.
    if (const QString refusal = FileRefusal::Reason(status.st_mode & S_IFMT, 1); !refusal.isEmpty())
        return refusal;
    errno = 0;
    if (calls.mayRead(native.constData()) != 0)
        return FileSave::SystemReason(errno);
    return QString();
}

// SQLite's primary result code of a statement it could not run on the schema ("no such table").
constexpr int SqliteError = 1;

// Whether path (its links followed) names a plain file of 0 bytes; *link: path itself is a link.
bool NamesEmptyFile(const QString &path, bool *link)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    struct stat named;
    if (path.isEmpty() || calls.stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size != 0 || calls.lstat(native.constData(), &named) != 0)
        return false;
    *link = S_ISLNK(named.st_mode);
    return true;
}

QString LinkToEmptyFileReason(const QString &path)
{
    return modMain::LoadMessage(9913, QDir::toNativeSeparators(QFileInfo(path).symLinkTarget()));
}

// SQLite's smallest page: a database holds at least one.
constexpr qint64 SmallestPage = 512;
constexpr int TooShortForADatabase = 9235;

// A file shorter than a page holds no table; yet SQLite reads one of a single byte as a database without
// tables and says "no such table: Log_Head", which tells nothing of the file or what to do. Said as what it
// is. Empty when the file (its links followed) is no plain file of 1 to 511 bytes.
QString TooShortFileReason(const QString &path)
{
    struct stat status;
    if (path.isEmpty() || FileSystemCalls::Current().stat(QFile::encodeName(path).constData(), &status) != 0 ||
        !S_ISREG(status.st_mode) || status.st_size <= 0 || status.st_size >= SmallestPage)
        return QString();
    return modMain::LoadMessage(TooShortForADatabase, qint64(status.st_size), SmallestPage);
}

// A file of 0 bytes holds no database, but SQLite reads it as one without tables and says "no such
// table: Log_Head", which tells nothing of the file or what to do; said as what it is, a link to it
// naming what it leads to, as is a file too short to hold a page. Empty when the file (its links followed)
// holds a page or more or is not there.
QString TableLessFileReason(const QString &path)
{
    bool link = false;
    if (!NamesEmptyFile(path, &link))
        return TooShortFileReason(path);
    return link ? LinkToEmptyFileReason(path) : modMain::LoadMessage(9915);
}

// SQLite takes a journal or write-ahead log beside an empty file for a leftover and removes it at its
// first read; yet it may be the live journal of another program that holds the file, or the remains of
// another store. Such a file is not handed to SQLite, and said as the start says it. Empty when the file
// (its links followed) holds anything, or no journal stands beside it or the file it leads to.
QString EmptyStoreWithJournalReason(const QString &path)
{
    bool link = false;
    if (!NamesEmptyFile(path, &link))
        return QString();
    const QString led = link ? QFileInfo(path).canonicalFilePath() : QString();
    if (EmptyStoreFile::JournalBeside(path).isEmpty() && (led.isEmpty() || EmptyStoreFile::JournalBeside(led).isEmpty()))
        return QString();
    if (link)
        return LinkToEmptyFileReason(path);
    QString why;
    const auto left = EmptyStoreFile::WhyLeft(UnsharedFile(path), path, &why);
    return left && *left != DatabaseSchema::EmptyFileOutcome::NotEmpty ? why : QString();
}

// The connections open in this process.
int g_openConnections = 0;

// The files (links followed) this process's connections have open, one entry per connection.
using StoreFileNumber = std::pair<quint64, quint64>; // the file system's device and the file's number
QList<StoreFileNumber> g_openStoreFiles;

constexpr int NoDatabaseInFile = 9843;

std::optional<StoreFileNumber> StoreFileAt(const QString &path)
{
    struct stat status;
    if (FileSystemCalls::Current().stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return StoreFileNumber{status.st_dev, status.st_ino};
}

// A file SQLite would say is no database is said so without SQLite, which would act on a journal or
// write-ahead log beside it first (play it back into the file, remove it), though it may be the only way
// back to a store whose first page a crash overwrote. A file SQLite opens is SQLite's, whatever its size
// (a hot journal repairs a store cut short or extended partway), and so is one whose page 1 the journal or
// log beside it makes whole again: with one beside it, the file is judged by a trial of SQLite's on
// copies, or by its own header where none could be made. The file is read through a descriptor, and
// closing it drops the record locks every connection of this process holds on that file: a file one of
// them has open is not read again. It was looked at when that connection opened, and a second look would not keep SQLite off it:
// that connection's next read finds a journal as this one's would.
bool HoldsNoDatabase(const QString &path, const std::optional<StoreFileNumber> &file)
{
    if (file && g_openStoreFiles.contains(*file))
        return false;
    const DatabaseHeader::Kind own = DatabaseHeader::Of(path);
    if (own != DatabaseHeader::Kind::Database && own != DatabaseHeader::Kind::NoDatabase)
        return false;
    switch (JournalPlayBack::Try(path)) {
    case JournalPlayBack::Verdict::Database:
        return false;
    case JournalPlayBack::Verdict::NoDatabase:
        return true;
    case JournalPlayBack::Verdict::NothingBeside:
    case JournalPlayBack::Verdict::NotTried:
        break;
    }
    return own == DatabaseHeader::Kind::NoDatabase;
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

bool Db::Open(const QString &path, int busyTimeoutMs)
{
    Close();
    m_errorFile = path;
    m_lastError.clear();
    m_lastReason.clear();
    m_busy = false;
    m_readOnly = false;
    m_noDatabase = false;
    const QString refusal = DatabaseFileRefusal(path);
    if (!refusal.isEmpty())
        return Fail(refusal);
    // SQLite would open what stands beside the store as its journal or log, and a pipe there holds it for good.
    if (const QString beside = BesideStore::Obstacle(path); !beside.isEmpty())
        return Fail(beside);
    if (const QString leftAlone = EmptyStoreWithJournalReason(path); !leftAlone.isEmpty())
        return Fail(leftAlone);
    const std::optional<StoreFileNumber> file = StoreFileAt(path);
    if (HoldsNoDatabase(path, file)) {
        Fail(modMain::LoadMessage(NoDatabaseInFile));
        m_noDatabase = true;
        return false;
    }
    const QString name = NewConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (!db.open()) {
            Fail(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return false;
        }
    }
    m_connection = name;
    m_path = path;
    m_file = file;
    if (m_file)
        g_openStoreFiles.append(*m_file);
    ++g_openConnections;
    // The logs may exist nowhere else once the logger is cleared: every commit syncs the rollback
    // journal's removal into the folder too, so a power loss right after a commit cannot roll it back.
    // SQLite opens any file lazily; reading the schema now makes a file that is no database fail here.
    if (!Execute(QStringLiteral("PRAGMA synchronous = EXTRA;")) ||
        !OpenRecordset(QStringLiteral("Select count(*) From sqlite_master;")).IsOpen()) {
        Close(); // keeps the failure
        return false;
    }
    return true;
}

std::optional<int> Db::HeaderWriteVersion(const QString &path)
{
    // Read through a descriptor of its own, whose close would drop an open connection's locks.
    if (const std::optional<StoreFileNumber> file = StoreFileAt(path); !file || g_openStoreFiles.contains(*file))
        return std::nullopt;
    return DatabaseHeader::WriteVersionOf(path);
}

int Db::OpenConnections()
{
    return g_openConnections;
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
    --g_openConnections;
    if (m_file)
        g_openStoreFiles.removeOne(*m_file);
    m_file.reset();
    m_connection.clear();
    m_path.clear();
    m_inTransaction = false;
}

bool Db::Fail(const QString &reason)
{
    m_lastReason = reason;
    m_lastError = m_errorFile.isEmpty() ? reason
                                        : modMain::LoadMessage(9840, QDir::toNativeSeparators(m_errorFile), reason);
    m_busy = false;
    m_readOnly = false;
    m_noDatabase = false;
    return false;
}

bool Db::Fail(const QSqlError &error)
{
    const int code = StoreResultCode(error);
    const QString empty = code == SqliteError ? TableLessFileReason(m_errorFile) : QString();
    Fail(empty.isEmpty() ? StoreReason(error) : empty);
    m_busy = code == SqliteBusy || code == SqliteLocked;
    m_readOnly = code == SqliteReadOnly;
    m_noDatabase = code == SqliteNotADatabase;
    return false;
}

bool Db::Execute(const QString &sql, const QVariantList &values)
{
    m_rowsAffected = 0;
    if (!IsOpen())
        return NotOpen();
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!Prepare(query, sql, values) || !query.exec())
        return Fail(query.lastError());
    m_rowsAffected = query.numRowsAffected();
    return true;
}

// A statement after a failed Open keeps the Open's reason: the caller that did not look tells it.
bool Db::NotOpen()
{
    return m_lastError.isEmpty() ? Fail(QStringLiteral("database not open")) : false;
}

bool Db::RunTransactionStatement(const QString &sql)
{
    const int rows = m_rowsAffected;
    const bool ok = Execute(sql);
    m_rowsAffected = rows;
    return ok;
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
        NotOpen();
        rs.m_error = m_lastError;
        return rs;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!Prepare(query, sql, values) || !query.exec()) {
        Fail(query.lastError());
        rs.m_error = m_lastError;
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
        Fail(query.lastError());
        rs.m_error = m_lastError;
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

// The transaction statements run as statements of their own, not through the driver's transaction
// calls, whose failures lose SQLite's result code (a busy commit would not read as busy).
bool Db::BeginTrans()
{
    return Begin(QStringLiteral("BEGIN;"));
}

bool Db::BeginExclusiveTrans()
{
    return Begin(QStringLiteral("BEGIN EXCLUSIVE;"));
}

bool Db::Begin(const QString &statement)
{
    if (!IsOpen())
        return NotOpen();
    if (m_inTransaction)
        return Fail(QStringLiteral("a transaction is already running"));
    if (!RunTransactionStatement(statement))
        return false;
    m_inTransaction = true;
    return true;
}

bool Db::CommitTrans()
{
    if (!IsOpen() || !m_inTransaction)
        return Fail(QStringLiteral("no transaction to commit"));
    if (!RunTransactionStatement(QStringLiteral("COMMIT;"))) {
        const QString error = m_lastError, reason = m_lastReason;
        const bool busy = m_busy, readOnly = m_readOnly, noDatabase = m_noDatabase;
        RunTransactionStatement(QStringLiteral("ROLLBACK;"));
        m_inTransaction = false;
        m_lastError = error;
        m_lastReason = reason;
        m_busy = busy;
        m_readOnly = readOnly;
        m_noDatabase = noDatabase;
        return false;
    }
    m_inTransaction = false;
    return true;
}

bool Db::Rollback()
{
    if (!IsOpen() || !m_inTransaction)
        return Fail(QStringLiteral("no transaction to roll back"));
    m_inTransaction = false;
    return RunTransactionStatement(QStringLiteral("ROLLBACK;"));
}

bool Db::Savepoint()
{
    if (!IsOpen() || !m_inTransaction)
        return Fail(QStringLiteral("no transaction for a savepoint"));
    return RunTransactionStatement(QStringLiteral("SAVEPOINT part;"));
}

// "ROLLBACK TO" leaves the savepoint open: it is released as well, so the next part starts afresh.
bool Db::RollbackToSavepoint()
{
    if (!IsOpen() || !m_inTransaction)
        return Fail(QStringLiteral("no transaction to roll back to its savepoint"));
    return RunTransactionStatement(QStringLiteral("ROLLBACK TO part;")) && ReleaseSavepoint();
}

bool Db::ReleaseSavepoint()
{
    if (!IsOpen() || !m_inTransaction)
        return Fail(QStringLiteral("no transaction to release a savepoint of"));
    return RunTransactionStatement(QStringLiteral("RELEASE part;"));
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
    return IntAt(ColumnIndex(name), ifNull);
}

qint64 DbRecordSet::IntAt(int column, qint64 ifNull) const
{
    const QVariant v = Field(column);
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
    return TextAt(ColumnIndex(name), ifNull);
}

QString DbRecordSet::TextAt(int column, const QString &ifNull) const
{
    const QVariant v = Field(column);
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
