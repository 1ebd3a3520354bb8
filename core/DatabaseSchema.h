#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Log kind stored in Log_Head.Types and used by every viewer. LastCalibration is a print report only
// and is never stored; NoDataType means nothing selected.
enum DataType : qint16 {
    NoDataType = 0,
    IntervalTrend = 1,
    AlarmTrend = 2,
    CalibrationHistory = 3,
    LastCalibration = 4,
    AlarmEvents = 5,
    TroubleEvents = 6,
    PowerEvents = 7,
    SensorChangeHistory = 8,
    BarHole = 9,
    BumpTest = 10,
    SnapShotData = 11,
};

namespace DatabaseSchema
{

// The eleven tables a new database file holds, in creation order. SensorHistory is read by some
// pages but never created; readers must cope with it being absent.
QStringList TableNames();

// The "Create Table" statement of each table, in creation order.
QStringList CreateStatements();

// The indexes a store has beside its tables' keys, each made only where missing: Log_Head_Names, on
// which a deletion looks up the names of the files it removes; Log_Head_Identity and Power_Event_Dates,
// on which a download looks up whether a log or a power event is stored already, so that the look-up
// costs the same whatever the store holds. They change no row and no reader's result.
QStringList IndexStatements();
// Gives the store at path the indexes it lacks (a store made before them, or elsewhere), each tried on
// its own; false with the store's reason (without the file) of the first it could not make, and
// *readOnly set when that is because this account may only read the store. Nothing waits inside
// SQLite: a store another program holds (a reader inside a transaction among them) is given up at once,
// before any index is built; a later call tries again. Found free, the store is held whole until the
// indexes are committed, so no reader coming meanwhile makes the build fail at its commit.
// beforeBuilding runs once, when the indexes are about to be built (about a second at years of logs).
bool AddIndexes(const QString &path, QString *reason = nullptr, bool *readOnly = nullptr,
                const std::function<void()> &beforeBuilding = {});
// Whether this account may only read the store at path (the file, or its folder, which must take the
// store's journal): a write there, rolled back at once, is refused so. False when it takes the write,
// and when the write could not be tried (another program holds the store: not waited for).
bool MayOnlyRead(const QString &path);
// Why the store at path may only be read, with what to do: its header's write version, which SQLite opens to
// be read only; the file, or its folder, this account may not write. "" when it takes a write (or the write
// could not be tried, as MayOnlyRead).
QString OnlyReadReason(const QString &path);
// Why SQLite refuses every write to the store at path, found without a write (a download asks it before it
// reads the logger, and a write tried would cost the store's syncs): its header's write version, or the file
// this account may not write. "" when neither holds (the store may refuse a write all the same).
QString RefusesEveryWrite(const QString &path);
// Why SQLite opens the store at path to be read only, by its header's write version; "" when it does not.
QString WriteVersionReason(const QString &path);

// Makes a database file at path from the given statements, all or nothing: they run in one transaction
// in a temporary file beside path, which is renamed to path only when every statement succeeded. An
// existing file at path is left as it is (true).
bool BuildDatabaseFile(const QString &path, const QStringList &statements, QString *error = nullptr);

// A store file of 0 bytes holds nothing (a copy cut short, a file a tool touched): the store is made there
// as where none exists, built beside it with its mode, group and owner (as far as this account may give
// them) and renamed over it. It is kept as it is when another program has it open in any way (a copier
// writing it, a store connection, an flock, a mere open) or holds a record lock on it, found so before the
// build or right before the rename (HeldByOther); when this account may not write it (NotWritable); when
// whether it is open elsewhere cannot be asked of the system (Unasked: another account's file, a file
// system without leases); and when a journal or write-ahead log of SQLite's stands beside it, before the
// build or right before the rename, and nobody holds the file (JournalBeside): it belongs to another
// store, which the new one would take as its own at its first open. A journal beside a file another
// program holds is that program's, and the file is said held. Anything else at path (a store, a file that
// holds bytes of any kind, a link, a folder) is never touched on a guess (NotEmpty). Every file is left as
// it was but on Made. *error tells, on every outcome but NotEmpty and Made, what to say of the file and
// what to do, in the edition's words.
enum class EmptyFileOutcome { NotEmpty, Made, HeldByOther, Unasked, NotWritable, JournalBeside, Failed };
EmptyFileOutcome FillEmptyDatabaseFile(const QString &path, const QStringList &statements, QString *error = nullptr);

// True when the file at path opens as a database and every table of TableNames() can be read;
// otherwise false with the reason (not a database, unreadable, a table missing); a file that holds no
// database is said with what to do. A file that holds no database SQLite can open as one is not handed to
// SQLite (Db::Open), which would act on a journal beside it. Not waited
// for inside SQLite: a store another program holds whole (a writer writing the file) fails at once with
// *heldByOther set, and was not checked.
bool CheckDatabaseFile(const QString &path, QString *reason = nullptr, bool *heldByOther = nullptr);

} // namespace DatabaseSchema

namespace modMain
{

// Creates the database file at path with every table and index when no file of that name exists. The tables
// are built in a temporary file beside it that is renamed into place only when complete, so a
// failure never leaves a half-made database under the real name. True when the file exists on
// return; false (with nothing left behind) when it could not be made, or when a journal of another
// store stands beside the name (the new store would take it as its own).
bool CreateDatabaseFile(const QString &path, QString *error = nullptr);
// The same store at path when the file there is empty (DatabaseSchema::FillEmptyDatabaseFile).
DatabaseSchema::EmptyFileOutcome CreateDatabaseInEmptyFile(const QString &path, QString *error = nullptr);

} // namespace modMain
