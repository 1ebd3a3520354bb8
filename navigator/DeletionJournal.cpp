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
#include <QRegularExpression>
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
constexpr int NamesPerLookup = 300;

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

// A path the program made under the data folder as its journal entry (yy/mm/<name>.Dat).
QString EntryOf(const QString &path)
{
    QString data = QDir(Globals::DataFolder).path();
    if (!data.endsWith(u'/'))
        data += u'/';
    return path.startsWith(data) ? path.mid(data.size()) : QDir(Globals::DataFolder).relativeFilePath(path);
}

// The entry's form under the data folder: year, month and the file's name without ".Dat".
struct EntryParts {
    QString year;
    QString month;
    QString name;
};

std::optional<EntryParts> PartsOf(const QString &entry)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{2})/([0-9]{2})/([^/]+)\\.Dat$"));
    const QRegularExpressionMatch match = form.match(entry);
    if (!match.hasMatch() || match.captured(3) != modTrendFile::SafeName(match.captured(3)))
        return std::nullopt;
    return EntryParts{match.captured(1), match.captured(2), match.captured(3)};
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
std::optional<QSet<QString>> NamedAmong(Db &db, const QStringList &entries, QString *error)
{
    QSet<QString> wanted;
    QList<std::pair<QVariant, QVariant>> ranges;
    for (const QString &entry : entries) {
        const QString folded = FoldedAsStored(entry);
        const auto parts = PartsOf(entry);
        if (!parts || wanted.contains(folded))
            continue;
        wanted.insert(folded);
        ranges << NameRange(parts->name);
    }
    QSet<QString> named;
    for (qsizetype at = 0; at < ranges.size(); at += NamesPerLookup) {
        const qsizetype count = qMin<qsizetype>(NamesPerLookup, ranges.size() - at);
        QStringList rows;
        QVariantList values;
        for (qsizetype i = at; i < at + count; ++i) {
            rows << QStringLiteral("(?, ?)");
            values << ranges[i].first << ranges[i].second;
        }
        values << QByteArray("");
        DbRecordSet found = db.OpenRecordset(
            QStringLiteral("With Wanted(Low, High) As (Values %1) "
                           "Select h.FolderID, h.Names From Wanted Cross Join Log_Head As h "
                           "Where h.Names >= Wanted.Low And h.Names < Wanted.High "
                           "Union All Select FolderID, Names From Log_Head Where Names Is Null Or Names >= ?")
                .arg(rows.join(QStringLiteral(", "))),
            values);
        if (!found.IsOpen()) {
            *error = found.Error();
            return std::nullopt;
        }
        for (found.MoveFirst(); !found.Eof(); found.MoveNext()) {
            const QString path = LogNames::TrendFilePath(found);
            const QString folded = path.isEmpty() ? QString() : FoldedAsStored(EntryOf(path));
            if (wanted.contains(folded))
                named.insert(folded);
        }
    }
    return named;
}

// The data folder's month folders, each resolved and read once: an entry is taken only from a month
// folder of the data folder's own layout, with neither the year nor the month folder a link
// elsewhere. The files of a month folder are keyed by their folded name without ".Dat".
class DataFolderFiles
{
  public:
    struct Month {
        QString path;    // canonical; "" when the folder is not there
        QString refusal; // why its entries are left alone
        QHash<QString, QStringList> files;
    };

    DataFolderFiles() : m_data(QFileInfo(Globals::DataFolder).canonicalFilePath()) {}

    const Month &Of(const EntryParts &parts)
    {
        const QString key = parts.year + u'/' + parts.month;
        auto found = m_months.find(key);
        if (found == m_months.end())
            found = m_months.insert(key, Read(key));
        return *found;
    }

  private:
    Month Read(const QString &yearAndMonth) const
    {
        Month month;
        if (m_data.isEmpty())
            return month; // no data folder: no file to remove
        const QString path = m_data + u'/' + yearAndMonth;
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty())
            return month;
        if (canonical != path) {
            month.refusal = Reason(9643);
            return month;
        }
        month.path = path;
        DIR *folder = opendir(QFile::encodeName(path).constData());
        if (!folder)
            return month;
        while (const dirent *item = readdir(folder)) {
            const QString name = QFile::decodeName(item->d_name);
            if (name.size() > TrendSuffix.size() && name.endsWith(TrendSuffix))
                month.files[FoldedAsStored(name.chopped(TrendSuffix.size()))] << name;
        }
        closedir(folder);
        return month;
    }

    QString m_data;
    QHash<QString, Month> m_months;
};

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

// Removes the files the entry stands for, unless the removals end here.
bool RemoveEntryFiles(const DataFolderFiles::Month &month, const QString &name, Outcome &out)
{
    for (const QString &file : month.files.value(FoldedAsStored(name))) {
        if (InterruptionAccess::StopHere())
            return false;
        const QString path = month.path + u'/' + file;
        if (FileSystemCalls::Current().unlink(QFile::encodeName(path).constData()) == 0)
            out.removed << path;
        else
            out.left << FileLeft{path, JournalSystemReason(errno)};
    }
    return true;
}

// Makes the store's last commit durable, then removes each entry's files no stored log names; the
// journal goes once every entry was looked at.
Outcome RemoveUnnamed(Db &db, const QString &journalPath, const QStringList &entries, const QSet<QString> &named)
{
    Outcome out;
    out.found = true;
    QString why;
    if (!FileSave::SyncFolder(QFileInfo(db.Path()).absolutePath(), &why)) {
        out.keptBecause = Reason(9645, why);
        return out;
    }
    DataFolderFiles data;
    QSet<QString> done;
    for (const QString &entry : entries) {
        const auto parts = PartsOf(entry);
        if (!parts) {
            out.refused << FileLeft{entry, Reason(9644)};
            continue;
        }
        const QString folded = FoldedAsStored(entry);
        if (named.contains(folded) || done.contains(folded))
            continue;
        done.insert(folded);
        const DataFolderFiles::Month &month = data.Of(*parts);
        if (!month.refusal.isEmpty())
            out.refused << FileLeft{entry, month.refusal};
        else if (!RemoveEntryFiles(month, parts->name, out))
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
    for (const QString &file : files)
        text += EntryOf(file).toUtf8() + '\n';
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
    const auto named = journal ? NamedAmong(db, journal->entries, &error) : std::nullopt;
    if (!journal || !named)
        return Kept(error);
    return RemoveUnnamed(db, path, journal->entries, *named);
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
    const auto mark = StoreMark(db, &error);
    const auto named = mark ? NamedAmong(db, journal->entries, &error) : std::nullopt;
    if (!named)
        return Kept(Reason(9761, error));
    if (*mark != journal->mark) {
        // A deletion stopped before its commit: the store still names every file, and the journal
        // has nothing left to do.
        for (const QString &entry : journal->entries)
            if (!named->contains(FoldedAsStored(entry)))
                return Kept(Reason(9763));
        Outcome out;
        out.found = true;
        RemoveJournal(path, out);
        return out;
    }
    return RemoveUnnamed(db, path, journal->entries, *named);
}
} // namespace DeletionJournal
