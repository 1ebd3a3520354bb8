#include "navigator/DeletionJournal.h"

#include "core/Db.h"
#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/modTrendFile.h"
#include "records/LogNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DeletionJournal
{
struct InterruptionAccess {
    static Interruption *current;
    // Whether the removals end before the next file.
    static bool StopHere()
    {
        if (!current)
            return false;
        if (current->m_removalsLeft <= 0)
            return current->m_happened = true;
        --current->m_removalsLeft;
        return false;
    }
};
Interruption *InterruptionAccess::current = nullptr;

Interruption::Interruption(int removals) : m_removalsLeft(removals), m_previous(InterruptionAccess::current)
{
    InterruptionAccess::current = this;
}

Interruption::~Interruption()
{
    InterruptionAccess::current = m_previous;
}

namespace
{
const QByteArray JournalHeading = QByteArrayLiteral("VQ3500 deletion journal");
const QByteArray MarkKey = QByteArrayLiteral("mark ");
const QString TrendSuffix = QStringLiteral(".Dat");
// Journals larger than this are no journal of this program (a few hundred bytes a log).
constexpr qint64 LargestJournal = 64 * 1024 * 1024;
// Names looked up in the store by one statement (two bound values each).
constexpr int NamesPerLookup = 50;

struct Journal {
    qint64 mark = 0;
    QStringList entries; // paths under the data folder, as written
};

QString Reason(int id, const QString &detail = QString())
{
    return modMain::LoadMessage(id, detail);
}

QString JournalSystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<qint64> StoreMark(Db &db, QString *error)
{
    DbRecordSet rows = db.OpenRecordset(QStringLiteral("Pragma user_version"));
    if (!rows.IsOpen() || rows.Eof()) {
        *error = rows.IsOpen() ? QStringLiteral("no user_version") : rows.Error();
        return std::nullopt;
    }
    return rows.Field(0).toLongLong();
}

// Paths the program made under the data folder as journal entries (yy/mm/<name>.Dat).
class EntryMaker
{
  public:
    EntryMaker() : m_data(QDir(Globals::DataFolder).path())
    {
        if (!m_data.endsWith(u'/'))
            m_data += u'/';
    }
    QString operator()(const QString &path) const
    {
        return path.startsWith(m_data) ? path.mid(m_data.size()) : QDir(Globals::DataFolder).relativeFilePath(path);
    }

  private:
    QString m_data;
};

// An entry read as a trend file of the data folder's own layout: yy/mm/<name>.Dat, the name one that
// SafeName leaves as it is.
struct Entry {
    QString text;        // as written
    QString folded;      // as the store compares names
    QString yearMonth;   // "yy/mm"; "" when the entry is of another form
    QString name;        // without ".Dat"
    bool Valid() const { return !yearMonth.isEmpty(); }
};

Entry Parsed(const QString &text)
{
    Entry entry{text, FoldedAsStored(text), QString(), QString()};
    const auto digit = [&text](int i) { return text.at(i) >= u'0' && text.at(i) <= u'9'; };
    const qsizetype nameLength = text.size() - 6 - TrendSuffix.size();
    if (nameLength <= 0 || !digit(0) || !digit(1) || text.at(2) != u'/' || !digit(3) || !digit(4) ||
        text.at(5) != u'/' || !text.endsWith(TrendSuffix))
        return entry;
    const QString name = text.mid(6, nameLength);
    if (name.contains(u'/') || name != modTrendFile::SafeName(name))
        return entry;
    entry.yearMonth = text.left(5);
    entry.name = name;
    return entry;
}

QList<Entry> ParsedAll(const QStringList &texts)
{
    QList<Entry> entries;
    entries.reserve(texts.size());
    for (const QString &text : texts)
        entries << Parsed(text);
    return entries;
}

// The lowest and the first higher Names a lookup of the file's name reads (NOCASE, as the column
// compares). SafeName keeps every character but those it turns into '_', so a name that gives the file
// begins with the file's name up to its first '_'. The range is cut further at the first character
// that is not ASCII: a row's Names may be text that is no valid UTF-8 (written by another tool), which
// the store hands back with other characters in place of its bytes, but every ASCII character it hands
// back before the first other one is that byte of the row. No prefix reads every text; the higher
// bound is a BLOB then, which sorts above every text.
std::pair<QVariant, QVariant> NameRange(const QString &fileName)
{
    QString prefix = FoldedAsStored(fileName.left(fileName.indexOf(u'_')));
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (prefix.at(i).unicode() >= 0x7F) {
            prefix.truncate(i);
            break;
        }
    if (prefix.isEmpty())
        return {QString(""), QByteArray("")};
    QString higher = prefix;
    higher.back() = QChar(higher.back().unicode() + 1);
    return {prefix, higher};
}

// Whether Names keeps text as it is given: a column of TEXT or no affinity (as SQLite derives it from
// the declared type). A column of numeric affinity (a store made elsewhere declaring it NUMERIC, say)
// turns a bound value that reads as a number ("15" of a name "15_x") into one, which sorts below every
// text, so a range of such bounds misses the texts it stands for.
bool NamesKeepText(Db &db)
{
    DbRecordSet columns = db.OpenRecordset(QStringLiteral("Pragma table_info(Log_Head)"));
    for (columns.MoveFirst(); columns.IsOpen() && !columns.Eof(); columns.MoveNext()) {
        if (columns.TextField(QStringLiteral("name")).compare(QLatin1String("Names"), Qt::CaseInsensitive) != 0)
            continue;
        const QString type = columns.TextField(QStringLiteral("type")).toUpper();
        if (type.contains(QLatin1String("INT")))
            return false;
        if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")))
            return true;
        return type.isEmpty() || type.contains(QLatin1String("BLOB"));
    }
    return false;
}

// The folded entries among `entries` that a stored log names (its trend file's path, as the viewers
// build it, the same in any letter case). Where the store keeps Names as text, it is asked about these
// names only: an indexed range of Names per name, and the rows whose Names is NULL (read as a name of
// their own), a number (below every text) or a BLOB (above every text). Elsewhere every row is read.
std::optional<QSet<QString>> NamedAmong(Db &db, const QList<Entry> &entries, QString *error)
{
    QSet<QString> named;
    // A store with no log names nothing (a deletion of everything leaves it so).
    DbRecordSet any = db.OpenRecordset(QStringLiteral("Select 1 From Log_Head Limit 1"));
    if (!any.IsOpen()) {
        *error = any.Error();
        return std::nullopt;
    }
    if (any.Eof())
        return named;
    QSet<QString> wanted;
    QList<std::pair<QVariant, QVariant>> ranges;
    for (const Entry &entry : entries) {
        if (!entry.Valid() || wanted.contains(entry.folded))
            continue;
        wanted.insert(entry.folded);
        ranges << NameRange(entry.name);
    }
    const EntryMaker entryOf;
    // Takes the rows a lookup found; false with the reason when the store could not be read.
    const auto take = [&](const QString &sql, const QVariantList &values) {
        DbRecordSet found = db.OpenRecordset(sql, values);
        if (!found.IsOpen()) {
            *error = found.Error();
            return false;
        }
        for (found.MoveFirst(); !found.Eof(); found.MoveNext()) {
            const QString path = LogNames::TrendFilePath(found);
            const QString folded = path.isEmpty() ? QString() : FoldedAsStored(entryOf(path));
            if (wanted.contains(folded))
                named.insert(folded);
        }
        return true;
    };
    if (wanted.isEmpty())
        return named;
    if (!NamesKeepText(db)) {
        if (!take(QStringLiteral("Select FolderID, Names From Log_Head"), {}))
            return std::nullopt;
        return named;
    }
    // The comparisons name NOCASE themselves: a store made elsewhere may declare Names otherwise.
    for (qsizetype at = 0; at < ranges.size(); at += NamesPerLookup) {
        const qsizetype count = qMin<qsizetype>(NamesPerLookup, ranges.size() - at);
        QStringList rows;
        QVariantList values;
        for (qsizetype i = at; i < at + count; ++i) {
            rows << QStringLiteral("(?, ?)");
            values << ranges[i].first << ranges[i].second;
        }
        if (!take(QStringLiteral("With Wanted(Low, High) As (Values %1) "
                                 "Select h.FolderID, h.Names From Wanted Cross Join Log_Head As h "
                                 "Where h.Names >= Wanted.Low Collate NoCase And h.Names < Wanted.High Collate NoCase")
                      .arg(rows.join(QStringLiteral(", "))),
                  values))
            return std::nullopt;
    }
    // Once for all: the rows whose Names is NULL, a number or a BLOB, as ranges of the same index.
    if (!take(QStringLiteral("Select FolderID, Names From Log_Head "
                             "Where Names Is Null Or Names < '' Collate NoCase Or Names >= x'' Collate NoCase"),
              {}))
        return std::nullopt;
    return named;
}

// A month folder of the data folder, resolved once: its entries are taken only when neither the year
// nor the month folder is a link elsewhere.
struct MonthFolder {
    QString path;    // canonical; "" when the folder is not there (nothing to remove)
    QString refusal; // why its entries are left alone
};

MonthFolder Resolved(const QString &canonicalData, const QString &yearMonth)
{
    MonthFolder month;
    if (canonicalData.isEmpty())
        return month; // no data folder: no file to remove
    const QString path = canonicalData + u'/' + yearMonth;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return month;
    if (canonical != path)
        month.refusal = Reason(9643);
    else
        month.path = path;
    return month;
}

// One pass over the month folder: the files "<name>.Dat" whose folded name is one of `wanted` (folded
// names, UTF-8), keyed by it. The bytes fold as the store folds: only the ASCII letters. A folder that
// cannot be read gives the system's error in `error` (a folder gone meanwhile holds nothing).
QHash<QByteArray, QStringList> FilesNamed(const QString &month, const QSet<QByteArray> &wanted, int *error)
{
    QHash<QByteArray, QStringList> found;
    *error = 0;
    // Opened through the table of calls, so that a test can stand for a folder its account may read.
    const int fd = FileSystemCalls::Current().open(QFile::encodeName(month).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    DIR *folder = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!folder) {
        *error = errno == ENOENT ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        return found;
    }
    const QByteArray suffix = TrendSuffix.toUtf8();
    QByteArray folded;
    while (const dirent *item = readdir(folder)) {
        const qsizetype length = qsizetype(std::strlen(item->d_name));
        if (length <= suffix.size() || std::memcmp(item->d_name + length - suffix.size(), suffix.constData(), suffix.size()) != 0)
            continue;
        folded.resize(length - suffix.size());
        for (qsizetype i = 0; i < folded.size(); ++i) {
            const char c = item->d_name[i];
            folded[i] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        }
        if (wanted.contains(folded))
            found[folded] << QFile::decodeName(item->d_name);
    }
    closedir(folder);
    return found;
}

std::optional<Journal> ParsedJournal(const QByteArray &text, QString *error)
{
    const QList<QByteArray> lines = text.split('\n');
    bool markOk = false;
    Journal journal;
    if (lines.size() >= 2 && lines[1].startsWith(MarkKey))
        journal.mark = lines[1].mid(MarkKey.size()).toLongLong(&markOk);
    if (lines.first() != JournalHeading || !markOk || journal.mark <= 0) {
        *error = Reason(9767);
        return std::nullopt;
    }
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            journal.entries << QString::fromUtf8(lines[i]);
    return journal;
}

// The journal in place as a deletion finds it, whole (none when there is none), so that a deletion
// that fails can put it back. False with the reason when it is there but cannot be read whole: a file
// the account may not read, or no plain file of a journal's size (a folder, a pipe, a link, which
// could not be put back as they were).
bool ReadFound(const QString &path, std::optional<QByteArray> *found, QString *error)
{
    using State = FileSave::OwnFileRead::State;
    found->reset();
    FileSave::OwnFileRead read = FileSave::ReadOwnFile(path, LargestJournal);
    switch (read.state) {
    case State::Missing:
        return true;
    case State::Read:
        *found = std::move(read.bytes);
        return true;
    case State::Failed:
        *error = JournalSystemReason(read.error);
        return false;
    case State::NotAFile:
    case State::TooLarge:
        break;
    }
    *error = Reason(9767);
    return false;
}

// The journal at the path, read as ReadFound reads it: a pipe or a link in its place is no journal,
// and nothing waits for it.
std::optional<Journal> ReadJournal(const QString &path, QString *error)
{
    std::optional<QByteArray> bytes;
    if (!ReadFound(path, &bytes, error))
        return std::nullopt;
    if (!bytes) {
        *error = JournalSystemReason(ENOENT);
        return std::nullopt;
    }
    return ParsedJournal(*bytes, error);
}

QByteArray JournalText(qint64 mark, const QStringList &entries)
{
    QByteArray text = JournalHeading + '\n' + MarkKey + QByteArray::number(mark) + '\n';
    for (const QString &entry : entries)
        text += entry.toUtf8() + '\n';
    return text;
}

// Whether a file that stayed may go at a later try: its folder could not be read, or the system
// refused its removal for now (rights, a busy or read-only disk). A folder in a file's place, or a
// file in a folder's, stays what it is.
bool MayGoLater(int error)
{
    return error != ENOENT && error != EISDIR && error != ENOTDIR;
}

// Removes the journal, its work done. One that stays (its folder refused the removal) would be read
// again at every start: it is named with the files left, so that the user hears of it.
void RemoveJournal(const QString &path, Outcome &out)
{
    const QByteArray name = QFile::encodeName(path);
    if (FileSystemCalls::Current().unlink(name.constData()) != 0 && errno != ENOENT)
        out.left << FileLeft{path, JournalSystemReason(errno)};
}

// Removes the files of the month folder, unless the removals end here (false); those that stay go to
// `left`, *later when one of them may go at a later try.
bool RemoveFiles(const QString &month, const QStringList &files, Outcome &out, QList<FileLeft> &left,
                 bool *later)
{
    for (const QString &file : files) {
        if (InterruptionAccess::StopHere())
            return false;
        const QString path = month + u'/' + file;
        if (FileSystemCalls::Current().unlink(QFile::encodeName(path).constData()) == 0) {
            out.removed << path;
        } else {
            const int error = errno;
            left << FileLeft{path, JournalSystemReason(error)};
            *later = *later || MayGoLater(error);
        }
    }
    return true;
}

// Whether the store's last commit must be synced into its folder before a file goes: a start finishing
// a journal does it, as the commit may be an older program's; the deletion's own commit did it already
// (the store syncs its folder with every commit).
enum class StoreSync { Done, Needed };

// Removes each entry's files no stored log names, month folder by month folder (each resolved and
// read once). The journal goes once every entry was looked at; entries whose files could not all be
// removed for a reason that may pass (a month folder that cannot be read) stay in it instead, for the
// next start on this store. What stays of the `carried` entries (folded) is told apart.
Outcome RemoveUnnamed(Db &db, const QString &journalPath, const Journal &journal, const QList<Entry> &entries,
                      const QSet<QString> &named, StoreSync sync, const QSet<QString> &carried = {})
{
    Outcome out;
    out.found = true;
    const auto leftOf = [&out, &carried](const Entry &entry) -> QList<FileLeft> & {
        return carried.contains(entry.folded) ? out.earlierLeft : out.left;
    };
    const auto refuse = [&out, &carried](const Entry &entry, const QString &reason) {
        if (carried.contains(entry.folded))
            out.earlierLeft << FileLeft{QDir(Globals::DataFolder).filePath(entry.text), reason};
        else
            out.refused << FileLeft{entry.text, reason};
    };
    QString why;
    if (sync == StoreSync::Needed && !FileSave::SyncFolder(QFileInfo(db.Path()).absolutePath(), &why)) {
        out.keptBecause = Reason(9645, why);
        return out;
    }
    QStringList unfinished;
    // The entries to take, once each, by month folder in the journal's order.
    QStringList months;
    QHash<QString, QList<const Entry *>> byMonth;
    QSet<QString> taken;
    for (const Entry &entry : entries) {
        if (!entry.Valid()) {
            refuse(entry, Reason(9644));
            continue;
        }
        if (named.contains(entry.folded) || taken.contains(entry.folded))
            continue;
        taken.insert(entry.folded);
        auto found = byMonth.find(entry.yearMonth);
        if (found == byMonth.end()) {
            months << entry.yearMonth;
            found = byMonth.insert(entry.yearMonth, {});
        }
        found->append(&entry);
    }
    const QString data = QFileInfo(Globals::DataFolder).canonicalFilePath();
    for (const QString &yearMonth : months) {
        const QList<const Entry *> &inMonth = byMonth[yearMonth];
        const MonthFolder month = Resolved(data, yearMonth);
        if (!month.refusal.isEmpty()) {
            for (const Entry *entry : inMonth)
                refuse(*entry, month.refusal);
            continue;
        }
        if (month.path.isEmpty())
            continue;
        QSet<QByteArray> wanted;
        for (const Entry *entry : inMonth)
            wanted.insert(FoldedAsStored(entry->name).toUtf8());
        int unreadable = 0;
        const QHash<QByteArray, QStringList> files = FilesNamed(month.path, wanted, &unreadable);
        if (unreadable != 0) {
            for (const Entry *entry : inMonth) {
                leftOf(*entry) << FileLeft{month.path + u'/' + entry->name + TrendSuffix,
                                           JournalSystemReason(unreadable)};
                if (MayGoLater(unreadable))
                    unfinished << entry->text;
            }
            continue;
        }
        for (const Entry *entry : inMonth) {
            bool later = false;
            if (!RemoveFiles(month.path, files.value(FoldedAsStored(entry->name).toUtf8()), out,
                             leftOf(*entry), &later))
                return out;
            if (later)
                unfinished << entry->text;
        }
    }
    if (unfinished.isEmpty()) {
        RemoveJournal(journalPath, out);
        return out;
    }
    // What is left to do replaces the journal. Should that fail, the journal as it was lists it too (and
    // more, which the next start finds gone): named with the files left, so that the user hears of it.
    QString unsaved;
    if (!FileSave::Save(journalPath, JournalText(journal.mark, unfinished), &unsaved))
        out.left << FileLeft{journalPath, unsaved};
    return out;
}

Outcome Kept(const QString &reason)
{
    Outcome out;
    out.found = true;
    out.keptBecause = reason;
    return out;
}
} // namespace

QString PathFor(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.dir().filePath(database.completeBaseName() + QStringLiteral(".deletion"));
}

QString FoldedAsStored(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return folded;
}

QStringList Described(const QList<FileLeft> &files)
{
    QStringList lines;
    lines.reserve(files.size());
    for (const FileLeft &file : files)
        lines << modMain::LoadMessage(9642, QDir::toNativeSeparators(file.path), file.reason);
    return lines;
}

bool Write(Db &db, const QStringList &files, Earlier *earlier, QString *why)
{
    *earlier = Earlier();
    if (files.isEmpty())
        return true;
    const QString path = PathFor(db.Path());
    QString error;
    if (!ReadFound(path, &earlier->journal, &error)) {
        *why = modMain::LoadMessage(9900, QDir::toNativeSeparators(path), error);
        return false;
    }
    const auto current = StoreMark(db, &error);
    qint64 mark = 0;
    while (current && (mark == 0 || mark == *current))
        mark = QRandomGenerator::global()->bounded(1, 0x7FFFFFFF);
    // The mark is a number made here, never outside text.
    if (!current || !db.Execute(QStringLiteral("Pragma user_version = %1").arg(mark))) {
        *why = current ? db.LastError() : error;
        return false;
    }
    const EntryMaker entryOf;
    QStringList own;
    QSet<QString> ownFolded;
    for (const QString &file : files) {
        own << entryOf(file);
        ownFolded.insert(FoldedAsStored(own.last()));
    }
    // A journal this store's last deletion kept (files it could not remove yet) goes on in this one; an
    // entry this deletion lists itself is its own.
    if (earlier->journal) {
        QString unread;
        const auto found = ParsedJournal(*earlier->journal, &unread);
        if (found && found->mark == *current)
            for (const QString &entry : found->entries)
                if (!ownFolded.contains(FoldedAsStored(entry)))
                    earlier->carried << entry;
    }
    // A journal that could not be written leaves the one in place as it was; one written but whose
    // name may not survive a power cut (its folder not synced) goes again, with the deletion.
    FileSave::WholeFile journal(path);
    const bool saved =
        journal.Open() && journal.Write(JournalText(mark, earlier->carried + own)) && journal.Commit();
    if (saved && journal.FolderSyncFailure().isEmpty())
        return true;
    error = saved ? journal.FolderSyncFailure() : journal.Reason();
    *why = modMain::LoadMessage(9766, QDir::toNativeSeparators(path), error.isEmpty() ? modMain::LoadMessage(9701) : error);
    QString unrestored;
    if (saved && !Restore(db, *earlier, &unrestored))
        *why += QStringLiteral("\r\n") + unrestored;
    return false;
}

bool Restore(const Db &db, const Earlier &earlier, QString *why)
{
    const QString path = PathFor(db.Path());
    QString error;
    if (earlier.journal) {
        if (FileSave::Save(path, *earlier.journal, &error))
            return true;
    } else {
        if (FileSystemCalls::Current().unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
            return true;
        error = JournalSystemReason(errno);
    }
    *why = modMain::LoadMessage(9901, QDir::toNativeSeparators(path), error);
    return false;
}

Outcome Complete(Db &db, const QStringList &carried)
{
    const QString path = PathFor(db.Path());
    if (!QFileInfo::exists(path))
        return {};
    QString error;
    const auto journal = ReadJournal(path, &error);
    const QList<Entry> entries = journal ? ParsedAll(journal->entries) : QList<Entry>();
    const auto named = journal ? NamedAmong(db, entries, &error) : std::nullopt;
    if (!journal || !named)
        return Kept(error);
    QSet<QString> carriedFolded;
    for (const QString &entry : carried)
        carriedFolded.insert(FoldedAsStored(entry));
    return RemoveUnnamed(db, path, *journal, entries, *named, StoreSync::Done, carriedFolded);
}

Outcome FinishAtStart(Db &db, bool storeIsNew)
{
    const QString path = PathFor(db.Path().isEmpty() ? Globals::DatabasePath : db.Path());
    if (!QFileInfo::exists(path))
        return {};
    if (storeIsNew)
        return Kept(Reason(9760));
    QString error;
    const auto journal = ReadJournal(path, &error);
    if (!journal)
        return Kept(error);
    if (!db.IsOpen())
        return Kept(Reason(9761, db.LastError()));
    DbRecordSet check = db.OpenRecordset(QStringLiteral("Pragma quick_check"));
    if (!check.IsOpen())
        return Kept(Reason(9761, check.Error()));
    if (check.RecordCount() != 1 || check.Field(0).toString() != QLatin1String("ok")) {
        QStringList found;
        for (check.MoveFirst(); !check.Eof() && found.size() < 3; check.MoveNext())
            found << check.Field(0).toString();
        return Kept(Reason(9762, found.join(u'\n').split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral("; "))));
    }
    const QList<Entry> entries = ParsedAll(journal->entries);
    const auto mark = StoreMark(db, &error);
    const auto named = mark ? NamedAmong(db, entries, &error) : std::nullopt;
    if (!named)
        return Kept(Reason(9761, error));
    if (*mark != journal->mark) {
        // A deletion stopped before its commit: the store still names every file, and the journal
        // has nothing left to do.
        for (const Entry &entry : entries)
            if (!named->contains(entry.folded))
                return Kept(Reason(9763));
        Outcome out;
        out.found = true;
        RemoveJournal(path, out);
        return out;
    }
    return RemoveUnnamed(db, path, *journal, entries, *named, StoreSync::Needed);
}
} // namespace DeletionJournal
