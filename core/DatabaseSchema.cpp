#include "core/DatabaseSchema.h"

#include "core/Db.h"
#include "core/EmptyStoreFile.h"
#include "core/Messages.h"
#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "core/UnsharedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <initializer_list>
#include <optional>
#include <vector>

namespace
{

// Column types of the stored statements mapped onto SQLite: text compares without regard to case, dates
// are REAL date values, Yes/No is 0/1.
constexpr const char *Int = "INTEGER";
constexpr const char *Long = "INTEGER";
constexpr const char *Real = "REAL";
constexpr const char *YesNo = "INTEGER";
constexpr const char *Date = "REAL";
constexpr const char *Text = "TEXT COLLATE NOCASE";

struct Column {
    const char *name;
    const char *type;
};

struct Table {
    const char *name;
    std::vector<Column> lead;   // after SeqNo
    std::vector<Column> perGas; // names with "N" for the gas number, repeated for gases 1-5
};

std::vector<Column> Joined(std::vector<Column> columns, std::initializer_list<Column> more)
{
    columns.insert(columns.end(), more);
    return columns;
}

// The calibration-history and bump-test result tables share their columns; a bump test adds its judgement.
std::vector<Column> ResultLead()
{
    return {{"RelNo", Int},     {"UserID", Text},     {"StationID", Text},
            {"SerialNo", Text}, {"WriteDates", Date}, {"Dates", Date}};
}

std::vector<Column> ResultPerGas()
{
    return {{"GasNName", Text},    {"GasNDesit", Real},  {"GasNPoint", Int}, {"GasNUnit", Text},
            {"GasNEnable", YesNo}, {"GasNBefore", Real}, {"GasNAfter", Real}};
}

// The alarm-event and trouble-event tables have the same columns.
std::vector<Column> EventLead()
{
    return {{"RelNo", Int}, {"GasNo", Int}, {"GasName", Text}, {"Alarm_Type", Int}, {"Dates", Date}};
}

const std::vector<Table> &Tables()
{
    static const std::vector<Table> tables = {
        {"Log_head",
         {{"Names", Text}, {"UserID", Text},  {"StationID", Text}, {"SerialNo", Text},  {"RomNum", Int},
          {"Types", Int},  {"LogNo", Int},    {"Dcount", Int},     {"FolderID", Text},  {"Dates", Date},
          {"Last", Date},  {"Interval", Int}, {"Sampling", Int},   {"LunchBreak", Int}, {"LEL_lo", Int},
          {"LEL_hi", Int}, {"ppm_lo", Int},   {"ppm_hi", Int},     {"vol_lo", Int},     {"vol_hi", Int}},
         {{"GasNName", Text},
          {"GasNFull", Real},
          {"GasNDesit", Real},
          {"GasNEnable", YesNo},
          {"GasNPoint", Int},
          {"GasNUnit", Text},
          {"GasNAvr", Real},
          {"GasNMax", Real},
          {"GasNMin", Real},
          {"GasNWarning", Real},
          {"GasNAlarm", Real},
          {"GasNTWA", Real},
          {"GasNSTEL", Real},
          {"GasNMaxDate", Date},
          {"GasNMinDate", Date},
          {"GasNRatio", Real}}},
        {"Interval_Data",
         {{"RelNo", Int}, {"Datetimes", Date}, {"EvtTime", Date}},
         {{"GasNValue", Real}, {"GasNcnt", Int}}},
        {"Interval_Event", {{"RelNo", Int}, {"Datetimes", Date}, {"BaseDate", Date}}, {{"GasNEvent", Int}}},
        {"Alarm_Data", {{"RelNo", Int}, {"Datetimes", Date}}, {{"GasNValue", Real}}},
        {"SnapShot",
         {{"RelNo", Int},
          {"UserID", Text},
          {"StationID", Text},
          {"SerialNo", Text},
          {"WriteDates", Date},
          {"Dates", Date},
          {"SPE", Int},
          {"DispLimitUpper", Real},
          {"DispLimitLower", Real},
          {"Digit1", Real},
          {"Unit1", Text},
          {"Digit2", Real},
          {"Unit2", Text},
          {"ChangeAt", Real},
          {"Range", YesNo},
          {"Name1", Text},
          {"Name2", Text},
          {"Name3", Text}},
         {{"GasNName", Text},
          {"GasNFull", Real},
          {"GasNDesit", Real},
          {"GasNPoint", Int},
          {"GasNUnit", Text},
          {"GasNEnable", YesNo},
          {"GasNval", Real},
          {"GasNsts", Int}}},
        {"Bump", ResultLead(), Joined(ResultPerGas(), {{"GasNJudge", Int}})},
        {"cHistory", ResultLead(), ResultPerGas()},
        {"cLatestHist",
         {{"UserID", Text}, {"StationID", Text}, {"SerialNo", Text}, {"WriteDates", Date}, {"CalLimit", Int}},
         {{"GasNName", Text},
          {"GasNDesit", Real},
          {"GasNPoint", Int},
          {"GasNUnit", Text},
          {"GasNEnable", YesNo},
          {"GasNAutoCal", Real},
          {"GasNCalDate", Date},
          {"GasNBefore", Real},
          {"GasNAfter", Real}}},
        {"Alarm_Event", EventLead(), {}},
        {"Trouble_Event", EventLead(), {}},
        {"Power_Event", {{"RelNo", Int}, {"LogCnt", Long}, {"Dates", Date}, {"Power_Type", YesNo}}, {}},
    };
    return tables;
}

QString CreateStatement(const Table &table)
{
    QStringList columns{QStringLiteral("SeqNo INTEGER CONSTRAINT SeqNoKey PRIMARY KEY")};
    for (const Column &c : table.lead)
        columns << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
    if (!table.perGas.empty()) {
        for (int gas = 1; gas <= 5; ++gas) {
            for (const Column &c : table.perGas) {
                QString name = QLatin1String(c.name);
                name.replace(3, 1, QString::number(gas)); // "GasN..." -> "Gas1..."
                columns << QStringLiteral("%1 %2").arg(name, QLatin1String(c.type));
            }
        }
    }
    return QStringLiteral("Create Table %1 (%2);")
        .arg(QLatin1String(table.name), columns.join(QStringLiteral(", ")));
}

bool SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A store file that holds no database was left as it is, and so was the journal or write-ahead log beside
// it, which may be the way back to the store's last changes: said with what the user can do.
QString NoDatabaseStoreReason(const QString &path)
{
    constexpr int NoDatabaseLeft = 9917;
    constexpr int NoDatabaseLeftWithJournal = 9918;
    const QString beside = EmptyStoreFile::JournalBeside(path);
    return beside.isEmpty() ? modMain::LoadMessage(NoDatabaseLeft)
                            : modMain::LoadMessage(NoDatabaseLeftWithJournal, QDir::toNativeSeparators(beside));
}

// Runs the statements on the (empty) file at path, in one transaction.
bool RunStatements(const QString &path, const QStringList &statements, QString *error)
{
    Db db;
    if (!db.Open(path))
        return SetError(error, db.LastError());
    if (!db.BeginTrans())
        return SetError(error, db.LastError());
    for (const QString &statement : statements) {
        if (!db.Execute(statement))
            return SetError(error, db.LastError()); // Db rolls back on close
    }
    if (!db.CommitTrans())
        return SetError(error, db.LastError());
    db.Close();
    return true;
}

// The file a new database is built in before it takes its name: a new file of its own beside the
// target, made like every other file the program writes, with the mode the user's umask gives (a
// QTemporaryFile would be the owner's alone, and the database would keep that mode), or with the mode,
// group and owner of the file it is to replace, as far as this account may give them. Removed unless
// kept.
class BuildFile
{
  public:
    ~BuildFile()
    {
        if (!m_kept && !m_path.isEmpty())
            QFile::remove(m_path);
    }

    bool Create(const QFileInfo &target, const struct stat *like, QString *error)
    {
        constexpr int Attempts = 16;
        for (int i = 0; i < Attempts; ++i) {
            const QString name = QStringLiteral("%1.%2.tmp")
                                     .arg(target.fileName())
                                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            QFile file(target.absoluteDir().filePath(name));
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                m_path = file.fileName();
                return !like || TakeOwnerAndMode(file.handle(), *like, error);
            }
            if (!file.exists())
                return SetError(error, file.errorString());
        }
        return SetError(error, QStringLiteral("no free name for a new file beside %1").arg(target.filePath()));
    }
    QString Path() const { return m_path; }
    void Keep() { m_kept = true; }

  private:
    // The owner and the group where this account may give them (the group alone where only that; the
    // folder's where neither: a group this account is no member of cannot be given), then the mode, which
    // a change of owner may have narrowed. A mode that cannot be given fails: the store would be open to
    // others than the user chose, or closed to them.
    static bool TakeOwnerAndMode(int fd, const struct stat &like, QString *error)
    {
        const FileSystemCalls::Table &calls = FileSystemCalls::Current();
        struct stat made {};
        if (calls.fstat(fd, &made) != 0)
            return SetError(error, FileSave::SystemReason(errno));
        if (made.st_uid != like.st_uid || made.st_gid != like.st_gid) {
            if (calls.fchown(fd, like.st_uid, like.st_gid) != 0 && made.st_gid != like.st_gid)
                calls.fchown(fd, uid_t(-1), like.st_gid);
            if (calls.fstat(fd, &made) != 0)
                return SetError(error, FileSave::SystemReason(errno));
        }
        const mode_t mode = like.st_mode & 0777;
        errno = 0;
        return (made.st_mode & 0777) == mode || calls.fchmod(fd, mode) == 0 ||
               SetError(error, FileSave::SystemReason(errno));
    }

    QString m_path;
    bool m_kept = false;
};

// The statements run in a new file beside path, made like `like` when given; `place` then puts it at
// path. False with *error when it could not be made or placed (the new file is removed then).
bool BuildBeside(const QString &path, const QStringList &statements, const struct stat *like, QString *error,
                 const std::function<bool(const QString &built)> &place)
{
    BuildFile temp;
    if (!temp.Create(QFileInfo(path), like, error))
        return false;
    if (!RunStatements(temp.Path(), statements, error))
        return false; // the build file is removed with `temp`
    if (!place(temp.Path()))
        return false;
    temp.Keep();
    return true;
}

// A plain file of 0 bytes at path itself (a link is not followed), with what the system says of it.
bool IsEmptyPlainFile(const QString &path, struct stat *status)
{
    return FileSystemCalls::Current().lstat(QFile::encodeName(path).constData(), status) == 0 &&
           S_ISREG(status->st_mode) && status->st_size == 0;
}

struct StoreIndex {
    const char *name;
    const char *on; // the table and columns
};

// Log_Head_Names names NOCASE: the deletion's lookups compare so, whatever a store made elsewhere
// declares. The others name none: the stored-log checks compare each column by the collation it is
// declared with, and an index serves a compare only in that same collation.
const std::vector<StoreIndex> &StoreIndexes()
{
    static const std::vector<StoreIndex> indexes = {
        {"Log_Head_Names", "Log_head (Names Collate NoCase)"},
        {"Log_Head_Identity", "Log_head (SerialNo, UserID, StationID, Types, Dates)"},
        {"Power_Event_Dates", "Power_Event (RelNo, Dates)"},
    };
    return indexes;
}

QString IndexStatement(const StoreIndex &index)
{
    return QStringLiteral("Create Index If Not Exists %1 On %2").arg(QLatin1String(index.name), QLatin1String(index.on));
}

// The statements of the indexes the store lacks, in order; all of them when its indexes cannot be read
// (their statements then tell why).
QStringList MissingIndexStatements(Db &db)
{
    QStringList present;
    for (DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select name From sqlite_master Where type = ?"),
                                           {QStringLiteral("index")});
         !rs.Eof(); rs.MoveNext())
        present << rs.TextField(QStringLiteral("name"));
    QStringList missing;
    for (const StoreIndex &index : StoreIndexes()) {
        if (!present.contains(QLatin1String(index.name), Qt::CaseInsensitive))
            missing << IndexStatement(index);
    }
    return missing;
}

} // namespace

QStringList DatabaseSchema::TableNames()
{
    QStringList names;
    for (const Table &t : Tables())
        names << QLatin1String(t.name);
    names[0] = QStringLiteral("Log_Head"); // the statement spells it Log_head; names ignore case
    return names;
}

QStringList DatabaseSchema::CreateStatements()
{
    QStringList statements;
    for (const Table &t : Tables())
        statements << CreateStatement(t);
    return statements;
}

QStringList DatabaseSchema::IndexStatements()
{
    QStringList statements;
    for (const StoreIndex &index : StoreIndexes())
        statements << IndexStatement(index);
    return statements;
}

bool DatabaseSchema::AddIndexes(const QString &path, QString *reason, bool *readOnly,
                                const std::function<void()> &beforeBuilding)
{
    if (readOnly)
        *readOnly = false;
    // SQLite's wait pumps no events: the start would not answer for seconds on a store another program
    // holds. Not waited for, that store is tried again at the next start.
    Db db;
    if (!db.Open(path, 0))
        return SetError(reason, db.LastReason());
    const QStringList missing = MissingIndexStatements(db);
    if (missing.isEmpty())
        return true;
    // They are built inside the transaction that asks whether another connection holds the store: none
    // may come in before the commit, where SQLite would find it only after building a whole index (about
    // a second of the start for nothing at years of logs). A store this account may only read passes the
    // ask: its index statements tell why they fail.
    if (!db.BeginExclusiveTrans()) {
        if (readOnly)
            *readOnly = db.ReadOnly();
        return SetError(reason, db.LastReason());
    }
    if (beforeBuilding)
        beforeBuilding();
    // Each index on its own: one the store refuses (a table of its name) leaves the others to be made.
    QString firstReason;
    bool refusedAsReadOnly = false;
    const auto keepFirstFailure = [&] {
        if (firstReason.isEmpty()) {
            firstReason = db.LastReason();
            refusedAsReadOnly = db.ReadOnly();
        }
    };
    for (const QString &statement : missing) {
        if (!db.Execute(statement))
            keepFirstFailure();
    }
    if (!db.CommitTrans())
        keepFirstFailure();
    if (readOnly)
        *readOnly = refusedAsReadOnly;
    return firstReason.isEmpty() || SetError(reason, firstReason);
}

bool DatabaseSchema::MayOnlyRead(const QString &path)
{
    // A store held by another program is not waited for: it is not told, as it may take writes later.
    Db db;
    if (!db.Open(path, 0) || !db.BeginTrans())
        return db.ReadOnly();
    // Writing the header's user version (a deletion's mark: written back as it is) makes SQLite take
    // the write lock and make its journal, which it refuses for a file or a folder this account may only
    // read; the rollback leaves the file as it was.
    const DbRecordSet version = db.OpenRecordset(QStringLiteral("PRAGMA user_version;"));
    const bool refused =
        version.IsOpen() && !version.Eof() &&
        !db.Execute(QStringLiteral("PRAGMA user_version = %1;").arg(version.IntField(QStringLiteral("user_version")))) &&
        db.ReadOnly();
    db.Rollback();
    return refused;
}

namespace
{
constexpr int WriteVersionUnwritten = 9237;
constexpr int FileNotWritable = 9238;
constexpr int FolderNotWritable = 9239;
constexpr int ChangesRefused = 9240;
constexpr int NewestWriteVersion = 2;

// The system's refusal of a write to the path (its links followed) it lets this account read: 0 when it takes
// one, or the path is not there, cannot be looked up or read (the store's open says so).
int WriteRefusal(const QString &path)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    const QByteArray native = QFile::encodeName(path);
    errno = 0;
    if (calls.mayRead(native.constData()) != 0 || calls.mayWrite(native.constData()) == 0)
        return 0;
    const int error = errno;
    return error == EACCES || error == EPERM || error == EROFS ? error : 0;
}

// Why this account may not write the file or its folder (where SQLite makes the journal beside the file the
// store's links lead to); "" when it may.
QString NotWritableReason(const QString &path, bool folderToo)
{
    if (const int refused = WriteRefusal(path); refused != 0)
        return modMain::LoadMessage(FileNotWritable, FileSave::SystemReason(refused));
    if (!folderToo)
        return QString();
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(real.isEmpty() ? path : real).absolutePath();
    if (const int refused = WriteRefusal(folder); refused != 0)
        return modMain::LoadMessage(FolderNotWritable, QDir::toNativeSeparators(folder),
                                    FileSave::SystemReason(refused));
    return QString();
}
} // namespace

QString DatabaseSchema::OnlyReadReason(const QString &path)
{
    if (!MayOnlyRead(path))
        return QString();
    if (const QString header = WriteVersionReason(path); !header.isEmpty())
        return header;
    if (const QString account = NotWritableReason(path, true); !account.isEmpty())
        return account;
    return modMain::LoadMessage(ChangesRefused, modMain::LoadMessage(9842));
}

QString DatabaseSchema::WriteVersionReason(const QString &path)
{
    const std::optional<int> version = Db::HeaderWriteVersion(path);
    return version && *version > NewestWriteVersion ? modMain::LoadMessage(WriteVersionUnwritten, *version) : QString();
}

QString DatabaseSchema::RefusesEveryWrite(const QString &path)
{
    if (const QString header = WriteVersionReason(path); !header.isEmpty())
        return header;
    return NotWritableReason(path, false);
}

namespace
{
// Said when a store could not be made in an empty file's place, with the reason and what to do.
constexpr int EmptyStoreNotMade = 9992;
} // namespace

bool modMain::CreateDatabaseFile(const QString &path, QString *error)
{
    return DatabaseSchema::BuildDatabaseFile(path, DatabaseSchema::CreateStatements() + DatabaseSchema::IndexStatements(),
                                             error);
}

bool DatabaseSchema::BuildDatabaseFile(const QString &path, const QStringList &statements, QString *error)
{
    if (QFileInfo::exists(path))
        return true;
    if (EmptyStoreFile::RefuseJournalBeside(path, error))
        return false;
    bool madeElsewhere = false;
    const bool built = BuildBeside(path, statements, nullptr, error, [&](const QString &temp) {
        // Asked again right before the rename: a journal may have come beside it while the store was built.
        if (EmptyStoreFile::RefuseJournalBeside(path, error))
            return false;
        if (QFile::rename(temp, path))
            return true;
        // Another copy may have made the file in the meantime; that one is used as it is.
        madeElsewhere = QFileInfo::exists(path);
        return madeElsewhere || SetError(error, QStringLiteral("cannot rename %1 to %2").arg(temp, path));
    });
    return built || madeElsewhere;
}

DatabaseSchema::EmptyFileOutcome modMain::CreateDatabaseInEmptyFile(const QString &path, QString *error)
{
    return DatabaseSchema::FillEmptyDatabaseFile(
        path, DatabaseSchema::CreateStatements() + DatabaseSchema::IndexStatements(), error);
}

DatabaseSchema::EmptyFileOutcome DatabaseSchema::FillEmptyDatabaseFile(const QString &path,
                                                                       const QStringList &statements, QString *error)
{
    struct stat empty {};
    if (!IsEmptyPlainFile(path, &empty))
        return EmptyFileOutcome::NotEmpty;
    if (const auto left = EmptyStoreFile::WhyLeft(UnsharedFile(path), path, error))
        return *left;
    EmptyFileOutcome outcome = EmptyFileOutcome::Made;
    QString failure;
    const bool built = BuildBeside(path, statements, &empty, &failure, [&](const QString &temp) {
        // Asked again right before the rename, and held so through it: another program may have opened
        // the file or written to it while the store was built, or a journal may have come beside it.
        const UnsharedFile file(path);
        if (const auto left = EmptyStoreFile::WhyLeft(file, path, error)) {
            outcome = *left;
            return false;
        }
        if (!file.EmptyAtPath()) {
            outcome = EmptyFileOutcome::NotEmpty;
            return false;
        }
        // Over the empty file: a rename replaces it in one step, so no reader meets a half-made store.
        if (FileSystemCalls::Current().rename(QFile::encodeName(temp).constData(),
                                              QFile::encodeName(path).constData()) != 0) {
            outcome = EmptyFileOutcome::Failed;
            return SetError(&failure, FileSave::SystemReason(errno));
        }
        return true;
    });
    // A build that failed before its rename was asked for has said why in `failure`.
    if (!built && outcome == EmptyFileOutcome::Made)
        outcome = EmptyFileOutcome::Failed;
    if (outcome == EmptyFileOutcome::Failed)
        SetError(error, modMain::LoadMessage(EmptyStoreNotMade, failure));
    return outcome;
}

bool DatabaseSchema::CheckDatabaseFile(const QString &path, QString *reason, bool *heldByOther)
{
    // The reason alone: the caller names the file. One try: SQLite's wait pumps no events, and the
    // start would not answer for seconds on a store another program holds.
    Db db;
    const auto failed = [&] {
        if (heldByOther)
            *heldByOther = db.Busy();
        return SetError(reason, db.NoDatabase() ? NoDatabaseStoreReason(path) : db.LastReason());
    };
    if (heldByOther)
        *heldByOther = false;
    if (!db.Open(path, 0))
        return failed();
    // The names are the program's own; a read of no rows fails for a file that is no database, is
    // unreadable or lacks the table.
    for (const QString &table : TableNames()) {
        if (!db.OpenRecordset(QStringLiteral("Select * From %1 Limit 0").arg(table)).IsOpen())
            return failed();
    }
    return true;
}
