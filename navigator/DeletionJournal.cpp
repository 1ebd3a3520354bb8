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
// compares): SafeName keeps every character but those it turns into '_', so a name that gives the
// file begins with the file's name up to its first '_'. The range is cut back to a last character
// that can be counted up; no such prefix reads every name. The higher bound is a BLOB then, which
// sorts above every text.
std::pair<QVariant, QVariant> NameRange(const QString &fileName)
{
    QString prefix = FoldedAsStored(fileName.left(fileName.indexOf(u'_')));
    while (!prefix.isEmpty() && prefix.back().unicode() >= 0x7F)
        prefix.chop(1);
    if (prefix.isEmpty())
        return {QString(""), QByteArray("")};
    QString higher = prefix;
    higher.back() = QChar(higher.back().unicode() + 1);
    return {prefix, higher};
}

// The folded entries among `entries` that a stored log names (its trend file's path, as the viewers
// build it, the same in any letter case). The store is asked about these names only: an indexed
// range of Names per name, and the rows whose Names is NULL (read as a name of their own) or no text.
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
    // Once for all: the rows whose Names is NULL (read as a name of their own), a number or a BLOB.
    if (!take(QStringLiteral("Select FolderID, Names From Log_Head "
                             "Where Names Is Null Or TypeOf(Names) In ('integer', 'real', 'blob')"),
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
    DIR *folder = opendir(QFile::encodeName(month).constData());
    if (!folder) {
        *error = errno == ENOENT ? 0 : errno;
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

std::optional<Journal> ReadJournal(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > LargestJournal) {
        *error = Reason(9767);
        return std::nullopt;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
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

// Removes the journal, its work done. One that stays (its folder refused the removal) would be read
// again at every start: it is named with the files left, so that the user hears of it.
void RemoveJournal(const QString &path, Outcome &out)
{
    const QByteArray name = QFile::encodeName(path);
    if (FileSystemCalls::Current().unlink(name.constData()) != 0 && errno != ENOENT)
        out.left << FileLeft{path, JournalSystemReason(errno)};
}

// Removes the files of the month folder, unless the removals end here (false).
bool RemoveFiles(const QString &month, const QStringList &files, Outcome &out)
{
    for (const QString &file : files) {
        if (InterruptionAccess::StopHere())
            return false;
        const QString path = month + u'/' + file;
        if (FileSystemCalls::Current().unlink(QFile::encodeName(path).constData()) == 0)
            out.removed << path;
        else
            out.left << FileLeft{path, JournalSystemReason(errno)};
    }
    return true;
}

// Makes the store's last commit durable, then removes each entry's files no stored log names, month
// folder by month folder (each resolved and read once); the journal goes once every entry was looked at.
Outcome RemoveUnnamed(Db &db, const QString &journalPath, const QList<Entry> &entries, const QSet<QString> &named)
{
    Outcome out;
    out.found = true;
    QString why;
    if (!FileSave::SyncFolder(QFileInfo(db.Path()).absolutePath(), &why)) {
        out.keptBecause = Reason(9645, why);
        return out;
    }
    // The entries to take, once each, by month folder in the journal's order.
    QStringList months;
    QHash<QString, QList<const Entry *>> byMonth;
    QSet<QString> taken;
    for (const Entry &entry : entries) {
        if (!entry.Valid()) {
            out.refused << FileLeft{entry.text, Reason(9644)};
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
                out.refused << FileLeft{entry->text, month.refusal};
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
            for (const Entry *entry : inMonth)
                out.left << FileLeft{month.path + u'/' + entry->name + TrendSuffix, JournalSystemReason(unreadable)};
            continue;
        }
        for (const Entry *entry : inMonth)
            if (!RemoveFiles(month.path, files.value(FoldedAsStored(entry->name).toUtf8()), out))
                return out;
    }
    RemoveJournal(journalPath, out);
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

bool Write(Db &db, const QStringList &files, QString *why)
{
    if (files.isEmpty())
        return true;
    const QString path = PathFor(db.Path());
    QString error;
    const auto current = StoreMark(db, &error);
    qint64 mark = 0;
    while (current && (mark == 0 || mark == *current))
        mark = QRandomGenerator::global()->bounded(1, 0x7FFFFFFF);
    // The mark is a number made here, never outside text. The index makes the lookups after the
    // commit cost the names looked up, not the store's size; a store that has it keeps it.
    if (!current || !db.Execute(QStringLiteral("Pragma user_version = %1").arg(mark)) ||
        !db.Execute(QStringLiteral("Create Index If Not Exists Log_Head_Names On Log_Head (Names)"))) {
        *why = current ? db.LastError() : error;
        return false;
    }
    QByteArray text = JournalHeading + '\n' + MarkKey + QByteArray::number(mark) + '\n';
    const EntryMaker entryOf;
    for (const QString &file : files)
        text += entryOf(file).toUtf8() + '\n';
    // A journal that could not be written leaves one of an earlier start as it was; one written but
    // not synced into its folder goes again, with the deletion.
    const bool saved = FileSave::Save(path, text, &error);
    if (saved && FileSave::SyncFolder(QFileInfo(path).absolutePath(), &error))
        return true;
    if (saved)
        QFile::remove(path);
    *why = modMain::LoadMessage(9766, QDir::toNativeSeparators(path), error);
    return false;
}

void Discard(const Db &db)
{
    QFile::remove(PathFor(db.Path()));
}

Outcome Complete(Db &db)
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
    return RemoveUnnamed(db, path, entries, *named);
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
    return RemoveUnnamed(db, path, entries, *named);
}
} // namespace DeletionJournal
