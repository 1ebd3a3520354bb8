// Whatever stands at the store's path (nothing, an empty file of any mode, bytes, a store, a store with
// bytes of the input over its first page or cut short, links, a folder, a pipe, an empty file of two
// names), perhaps held open by another descriptor, among files of names from the input (at the names SQLite
// opens beside the store, perhaps a pipe, a folder or a link, which no road hands SQLite): the start's
// replacement of an empty store file makes a store only over a plain empty file nobody else has open, with
// that file's mode, and changes nothing else in the folder; an outcome other than Made leaves the folder
// exactly as it was, and so does every road's opening of an empty file there, or of one SQLite itself
// refuses as no database (tried on copies of it and of what stands beside it), whatever journal or
// write-ahead log stands beside it; and the other way, a store SQLite reads so is opened by the program. A
// store there, held in a transaction by a connection of this process, keeps that connection's lock through
// every road's opening of it.
#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
const QString StoreName = QStringLiteral("VQ3500.mdb");

class StoreInput : public FuzzSupport::InputBytes
{
  public:
    using InputBytes::InputBytes;
    QByteArray Piece() { return InputBytes::Piece(64); }
    // A bystander's name: the names SQLite and the build give files beside the store, or any name.
    QString Name()
    {
        static const char *const Forms[] = {"%1-journal", "%1-wal", "%1-shm", "%1.%2.tmp", "%1.%2", "%2", "%1%2.tmp"};
        const quint8 form = Byte();
        QString middle;
        static const char Letters[] = "0123456789abcdef.-_XZ";
        const int length = (form >> 3) % 9;
        for (int i = 0; i < length; ++i)
            middle += QLatin1Char(Letters[Byte() % (sizeof(Letters) - 1)]);
        const QString name = QString::fromLatin1(Forms[form % std::size(Forms)]).arg(StoreName, middle);
        return name.isEmpty() || name == StoreName || name.startsWith(QLatin1Char('.')) ? QStringLiteral("x") + name : name;
    }
};

[[noreturn]] void Breach(const char *what, const QString &name)
{
    fprintf(stderr, "empty store: %s: %s\n", what, qPrintable(name));
    std::abort();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A store as the program makes one, made once: the bytes of a path that already holds a store.
const QByteArray &MadeStore()
{
    static const QByteArray bytes = [] {
        const QString path = FuzzSupport::ScratchPath(QStringLiteral("made.mdb"));
        QString why;
        if (!modMain::CreateDatabaseFile(path, &why))
            Breach("cannot make a store", why);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            Breach("cannot read the store made", path);
        return file.readAll();
    }();
    return bytes;
}

// An entry as seen without following links: kind, mode, link target and bytes; with its number of
// names when `names` (a second name of the store loses one when the store is replaced).
QString Describe(const QString &path, bool names)
{
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &status) != 0)
        return QStringLiteral("<gone>");
    const QString mode = QString::number(status.st_mode & 07777, 8);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link ") + QFile::decodeName(QFileInfo(path).symLinkTarget().toLocal8Bit());
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder ") + mode + QLatin1Char(' ') +
               QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).join(u'/');
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("pipe ") + mode;
    QFile file(path);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    return QStringLiteral("file %1 %2 ").arg(names ? status.st_nlink : 0).arg(mode) + QString::fromLatin1(content.toHex());
}

QMap<QString, QString> Snapshot(const QDir &dir, bool names)
{
    QMap<QString, QString> entries;
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        entries.insert(name, Describe(dir.filePath(name), names));
    return entries;
}

constexpr int SqliteNotADatabase = 26;
constexpr int NoFileToCopy = -1;

// What SQLite answers when handed a copy of the file at path (its links followed) and of every plain file
// beside the file it leads to whose name SQLite gives its journal, write-ahead log and shared memory: 0 when
// it reads the schema, else its primary result code (SqliteNotADatabase: "file is not a database"); NoFileToCopy
// for no plain file there. The copies are made in a folder of their own, so SQLite acts on nothing of the
// input's, and are whole, each with its original's mode (a store its account may not write cannot have the
// hot journal beside it played back): this knows nothing of how the program judges a store.
int SqliteAnswerOnCopies(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return NoFileToCopy;
    const QString real = info.canonicalFilePath();
    const QDir copies = FuzzSupport::FreshScratchFolder(QStringLiteral("sqlite-copy"));
    const QString copy = copies.filePath(StoreName);
    for (const QString &suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        struct stat status {};
        if (::lstat(QFile::encodeName(real + suffix).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        QFile original(real + suffix);
        if (!original.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !WriteFile(copy + suffix, original.readAll()) ||
            ::chmod(QFile::encodeName(copy + suffix).constData(), status.st_mode & 07777) != 0)
            Breach("cannot copy the store for SQLite", copy + suffix);
    }
    int code = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("oracle"));
        db.setDatabaseName(copy);
        if (db.open()) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("Select Count(*) From sqlite_master")))
                code = query.lastError().nativeErrorCode().toInt() & 0xff;
        } else {
            code = db.lastError().nativeErrorCode().toInt() & 0xff;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("oracle"));
    return code;
}

// The store the program makes, killed in the middle of a transaction that grew it: its file as far as the
// transaction had written it, and its hot journal. Made once, by SQLite alone.
const std::pair<QByteArray, QByteArray> &CrashedStore()
{
    static const std::pair<QByteArray, QByteArray> files = [] {
        const QString path = FuzzSupport::FreshScratchFolder(QStringLiteral("crash")).filePath(StoreName);
        if (!WriteFile(path, MadeStore()))
            Breach("cannot copy the made store", path);
        std::pair<QByteArray, QByteArray> taken;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crash"));
            db.setDatabaseName(path);
            QSqlQuery query(db);
            bool ran = db.open() && query.exec(QStringLiteral("PRAGMA cache_size = 2")) &&
                       query.exec(QStringLiteral("BEGIN")) &&
                       query.exec(QStringLiteral("Create Table CrashFill (Body)"));
            for (int row = 0; ran && row < 40; ++row)
                ran = query.exec(QStringLiteral("Insert Into CrashFill (Body) Values (zeroblob(2000))"));
            QFile file(path);
            QFile journal(path + QStringLiteral("-journal"));
            if (!ran || !file.open(QIODevice::ReadOnly) || !journal.open(QIODevice::ReadOnly))
                Breach("cannot crash the made store", path);
            taken = {file.readAll(), journal.readAll()};
            query.exec(QStringLiteral("ROLLBACK"));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("crash"));
        return taken;
    }();
    return files;
}

// The bytes of a store, with up to 63 bytes of the input written over its first 319 bytes (the header's
// fields and the start of page 1), and perhaps cut short.
QByteArray OverwrittenStore(StoreInput &in, QByteArray bytes)
{
    const int at = in.Byte();
    const QByteArray piece = in.Piece();
    bytes.replace(at, piece.size(), piece);
    const quint8 cut = in.Byte();
    if (cut & 0x80)
        bytes.truncate(16 + (cut & 0x7f) * 64);
    return bytes;
}

// Every road's opening of the store at path, each followed by `after` with the road's name and what it
// said. Each reaches the file through Db::Open, the one gate: the start's check; a bare open that does not
// wait, as every download stores (the logs, Instrument Information's latest calibration) and the Data page
// reads while a download runs; one that waits, as the Data page, View Data, Log Browse (the log, its event
// kinds, an alarm cell's search), a deletion and the Calibration History page read; the stored instrument
// of the Instruments page; and, when `writes`, the latest calibration written by the Option page's span.
void EveryRoadOpens(const QString &path, bool writes,
                    const std::function<void(const char *, const QString &)> &after)
{
    QString said;
    DatabaseSchema::CheckDatabaseFile(path, &said);
    after("the start's check", said);
    for (const int wait : {0, Db::BusyTimeoutMs}) {
        Db db;
        db.Open(path, wait);
        after(wait == 0 ? "an opening that does not wait" : "an opening that waits", db.LastError());
    }
    const QString saved = Globals::DatabasePath;
    Globals::DatabasePath = path;
    clsInstrument instrument;
    said.clear();
    instrument.LoadDatabase(1, &said);
    after("the stored instrument's read", said);
    if (writes) {
        said.clear();
        instrument.HistoryUpdate(&said);
        after("the latest calibration's write", said);
    }
    Globals::DatabasePath = saved;
}

// Whether a record lock of this process's connections stands on the file open as `probe`.
bool LockStandsOn(int probe)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(probe, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A store at the path held in a write transaction through a link of its own: the roads' readings of it
// by its path leave the holder's lock standing (a descriptor of the file closed would drop it).
void RoadsKeepTheLocksOfAHeldStore(const QDir &dir, const QString &store)
{
    const QString link = dir.filePath(QStringLiteral("holder-link"));
    if (::symlink(QFile::encodeName(StoreName).constData(), QFile::encodeName(link).constData()) != 0)
        Breach("cannot make the holder's link", link);
    Db holder;
    // Bytes that begin as a store but hold none cannot be held.
    if (!holder.Open(link, 0) || !holder.Execute(QStringLiteral("BEGIN IMMEDIATE;")))
        return;
    // Open until the holder is done: its own close would drop the lock as well.
    const int probe = ::open(QFile::encodeName(store).constData(), O_RDONLY | O_CLOEXEC);
    if (probe >= 0 && LockStandsOn(probe)) {
        EveryRoadOpens(store, false, [&](const char *road, const QString &said) {
            if (!LockStandsOn(probe))
                Breach("a road's opening dropped the lock of a connection holding the store",
                       QString::fromLatin1(road) + QStringLiteral(": ") + said);
        });
    }
    holder.Close();
    if (probe >= 0)
        ::close(probe);
}

// Whether the name is one SQLite opens beside the store (its journal, write-ahead log or that log's index).
bool NameSqliteOpens(const QString &name)
{
    return name == StoreName + QStringLiteral("-journal") || name == StoreName + QStringLiteral("-wal") ||
           name == StoreName + QStringLiteral("-shm");
}

// A bystander at path: bytes of the input, or, at a name SQLite opens beside the store and as the input says,
// something no plain file (a named pipe, a folder, a link to zeros or to a file) that the program must say and
// leave, never hand to SQLite (which would wait on a pipe for good).
void PlaceBystander(StoreInput &in, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    const QByteArray native = QFile::encodeName(path);
    const quint8 kind = NameSqliteOpens(name) ? in.Byte() % 8 : 0;
    switch (kind) {
    case 1:
        ::mkfifo(native.constData(), 0600);
        return;
    case 2:
        dir.mkdir(name);
        return;
    case 3:
        ::symlink("/dev/zero", native.constData());
        return;
    case 4:
        WriteFile(dir.filePath(QStringLiteral("led")), in.Piece());
        ::symlink("led", native.constData());
        return;
    default:
        WriteFile(path, in.Piece());
        return;
    }
}

// Whether something no plain file stands at a name SQLite opens beside the store.
bool NoPlainFileBeside(const QDir &dir)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        struct stat status {};
        if (::lstat(QFile::encodeName(dir.filePath(StoreName + QLatin1String(suffix))).constData(), &status) == 0 &&
            !S_ISREG(status.st_mode))
            return true;
    }
    return false;
}

// Puts what the input says at the store's path.
void PlaceEntry(StoreInput &in, const QDir &dir, const QString &store)
{
    const QByteArray native = QFile::encodeName(store);
    const quint8 kindByte = in.Byte();
    const quint8 kind = kindByte % 12;
    // Readable by its owner, to compare it.
    const mode_t mode = ((quint32(in.Byte()) << 8 | in.Byte()) | 0400) & 0777;
    switch (kind) {
    case 0:
        return; // nothing
    case 1:
    case 2:
        if (!WriteFile(store, QByteArray()) || ::chmod(native.constData(), mode) != 0)
            Breach("cannot make the empty file", store);
        if (kind == 2 && ::link(native.constData(), QFile::encodeName(dir.filePath(QStringLiteral("second"))).constData()) != 0)
            Breach("cannot make a second name", store);
        return;
    case 3:
        WriteFile(store, in.Piece());
        break;
    case 4:
        WriteFile(store, QByteArray("SQLite format 3", 16) + in.Piece());
        break;
    case 5: {
        // The made store as it is, or (a byte of 12 or more to spare) with the input over its first page; or
        // the made store crashed, with its hot journal beside it (perhaps cut short), as it is or so written
        // over.
        const quint8 form = (kindByte / 12) % 4;
        if (form < 2) {
            WriteFile(store, form == 0 ? MadeStore() : OverwrittenStore(in, MadeStore()));
            break;
        }
        WriteFile(store, form == 2 ? CrashedStore().first : OverwrittenStore(in, CrashedStore().first));
        const quint8 journalCut = in.Byte();
        QByteArray journal = CrashedStore().second;
        if (journalCut & 0x80)
            journal.truncate((journalCut & 0x7f) * 64);
        WriteFile(store + QStringLiteral("-journal"), journal);
        break;
    }
    case 6:
    case 7:
    case 8: {
        const QString target = QStringLiteral("target");
        if (kind != 8)
            WriteFile(dir.filePath(target), kind == 6 ? QByteArray() : in.Piece() + 'x');
        ::symlink(QFile::encodeName(target).constData(), native.constData());
        break;
    }
    case 9:
        dir.mkdir(StoreName);
        if (in.Byte() & 1)
            WriteFile(dir.filePath(StoreName + QStringLiteral("/inside")), QByteArray());
        break;
    case 10:
        ::mkfifo(native.constData(), mode);
        break;
    default:
        WriteFile(store, QByteArray(1 + in.Byte() % 3, '\0'));
        break;
    }
    if (kind != 8)
        ::chmod(native.constData(), mode); // follows a link: its target's mode
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    MadeStore();
    CrashedStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StoreInput in(FuzzSupport::Bytes(data, size));
    const QDir dir = FuzzSupport::FreshScratchFolder(QStringLiteral("empty"));
    const QString store = dir.filePath(StoreName);

    PlaceEntry(in, dir, store);
    // A plain file of 0 bytes at the path itself, whatever made it so, is what may be replaced.
    struct stat placed {};
    const bool empty = ::lstat(QFile::encodeName(store).constData(), &placed) == 0 && S_ISREG(placed.st_mode) &&
                       placed.st_size == 0;
    const mode_t emptyMode = placed.st_mode & 07777;
    // Another descriptor of this process on the store (or on its second name): a write lease is refused
    // while any other open of the file exists, this process's own included.
    const quint8 hold = in.Byte();
    int held = -1;
    if (hold & 1) {
        static const int Modes[] = {O_RDONLY, O_WRONLY, O_RDWR};
        const QString name = (hold & 2) && QFileInfo::exists(dir.filePath(QStringLiteral("second")))
                                 ? dir.filePath(QStringLiteral("second"))
                                 : store;
        held = ::open(QFile::encodeName(name).constData(), Modes[(hold >> 2) % 3] | O_NONBLOCK | O_CLOEXEC);
    }
    for (int files = 0; files < 6 && !in.AtEnd(); ++files) {
        const QString name = in.Name();
        const QString path = dir.filePath(name);
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            PlaceBystander(in, dir, name);
    }

    const QMap<QString, QString> before = Snapshot(dir, true);
    const bool writable = ::access(QFile::encodeName(store).constData(), W_OK) == 0;
    struct stat beside {};
    const bool notAFileBeside = NoPlainFileBeside(dir);
    const bool journalBeside =
        ::lstat(QFile::encodeName(dir.filePath(StoreName + QStringLiteral("-journal"))).constData(), &beside) == 0 ||
        ::lstat(QFile::encodeName(dir.filePath(StoreName + QStringLiteral("-wal"))).constData(), &beside) == 0 ||
        notAFileBeside;
    QString why;
    const DatabaseSchema::EmptyFileOutcome outcome = modMain::CreateDatabaseInEmptyFile(store, &why);
    if (held >= 0)
        ::close(held);

    using Outcome = DatabaseSchema::EmptyFileOutcome;
    // Held comes before a journal beside: that journal is the holder's live one, not to be moved away.
    const Outcome expected = !empty ? Outcome::NotEmpty
                             : held >= 0 ? Outcome::HeldByOther
                             : !writable ? Outcome::NotWritable
                             : journalBeside ? Outcome::JournalBeside
                                         : Outcome::Made;
    if (outcome != expected)
        Breach("the outcome is not the one the path and its holders call for",
               QStringLiteral("%1 instead of %2 (%3)").arg(int(outcome)).arg(int(expected)).arg(why));
    if (outcome != Outcome::Made) {
        if (Snapshot(dir, true) != before)
            Breach("the folder changed without a store made", store);
        // The start then checks what stands there, and every road opens it. An empty file, or one SQLite says
        // holds no database (once it has acted on what stands beside it), is not SQLite's to open, and a
        // journal or write-ahead log beside it is not SQLite's to play back or remove; anything else is.
        // Nor is any store with something no plain file beside it: SQLite would open that as its own file.
        const int answer = SqliteAnswerOnCopies(store);
        const QFileInfo placedFile(store);
        if (notAFileBeside || answer == NoFileToCopy || answer == SqliteNotADatabase || placedFile.size() == 0) {
            EveryRoadOpens(store, true, [&](const char *road, const QString &said) {
                if (Snapshot(dir, true) != before)
                    Breach("a road's opening of a file that holds no store changed the folder",
                           QString::fromLatin1(road) + QStringLiteral(": ") + said);
                if (notAFileBeside && said.isEmpty() && QByteArray(road).startsWith("an opening"))
                    Breach("a road opened a store with something no plain file beside it", QString::fromLatin1(road));
            });
        } else {
            RoadsKeepTheLocksOfAHeldStore(dir, store);
            // And the other way: what SQLite reads as a store, whatever stands beside it, is opened.
            Db db;
            if (answer == 0 && !db.Open(store, 0))
                Breach("a store SQLite reads was not opened", db.LastError());
        }
        return 0;
    }

    QMap<QString, QString> bystanders;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Compared without the count of names: a second name of the empty file keeps it, now alone.
        if (it.key() != StoreName)
            bystanders.insert(it.key(), it.value().startsWith(QStringLiteral("file "))
                                            ? QStringLiteral("file 0 ") + it.value().section(QLatin1Char(' '), 2)
                                            : it.value());
    }
    const auto keptBystanders = [&](const char *when, const QStringList &mayChange) {
        QMap<QString, QString> now = Snapshot(dir, false);
        for (const QString &name : mayChange) {
            if (bystanders.contains(name))
                now.insert(name, bystanders.value(name));
        }
        if (now.remove(StoreName) != 1)
            Breach(when, QStringLiteral("the store's path is empty"));
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (!bystanders.contains(it.key()))
                Breach(when, QStringLiteral("a file was left or made: ") + it.key());
        }
        for (auto it = bystanders.cbegin(); it != bystanders.cend(); ++it) {
            if (now.value(it.key(), QStringLiteral("<gone>")) != it.value())
                Breach(when, QStringLiteral("a bystander changed or went: ") + it.key());
        }
    };
    keptBystanders("after the store was made", {});
    struct stat status {};
    if (::lstat(QFile::encodeName(store).constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1)
        Breach("the store made is no plain file of one name", store);
    if ((status.st_mode & 07777) != emptyMode)
        Breach("the store made lost the empty file's mode", QString::number(status.st_mode & 07777, 8));
    QString reason;
    if (!DatabaseSchema::CheckDatabaseFile(store, &reason))
        Breach("the store made does not pass the check", reason);
    // Opening the new store changes no file beside it but a shared-memory file of the store's name, which a
    // store in rollback mode never reads. No journal or write-ahead log stands beside it (a store is not
    // made beside one, which it would take as its own: the inputs in fuzz/corpus/empty_store/ showed it).
    keptBystanders("after the new store was opened", {StoreName + QStringLiteral("-shm")});
    return 0;
}
