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
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <optional>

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
// Journals larger than this are no journal of this program (a few hundred bytes a log).
constexpr qint64 LargestJournal = 64 * 1024 * 1024;

struct Journal {
    qint64 mark = 0;
    QStringList entries; // paths under the data folder, as written
};

// SQLite's NOCASE: only the ASCII letters fold.
QString FoldedAsStored(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return folded;
}

QString Reason(int id, const QString &detail = QString())
{
    return modMain::LoadMessage(id, detail);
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

// The entries' form under the data folder, compared as the store compares names.
std::optional<QSet<QString>> NamedFiles(Db &db, QString *error)
{
    DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select FolderID, Names From Log_Head"));
    if (!rows.IsOpen()) {
        *error = rows.Error();
        return std::nullopt;
    }
    const QDir data(Globals::DataFolder);
    QSet<QString> named;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const QString path = LogNames::TrendFilePath(rows);
        if (!path.isEmpty())
            named.insert(FoldedAsStored(data.relativeFilePath(path)));
    }
    return named;
}

// The file an entry names when it is a trend file of the data folder's own layout: Data/yy/mm/<safe
// name>.Dat, with neither the year nor the month folder a link elsewhere. "" otherwise.
QString ConfinedPath(const QString &entry)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{2})/([0-9]{2})/([^/]+)\\.Dat$"));
    const QRegularExpressionMatch match = form.match(entry);
    if (!match.hasMatch())
        return QString();
    const QString name = match.captured(3);
    if (name != modTrendFile::SafeName(name))
        return QString();
    const QString data = QFileInfo(Globals::DataFolder).canonicalFilePath();
    if (data.isEmpty())
        return QString();
    const QString month = data + u'/' + match.captured(1) + u'/' + match.captured(2);
    const QString canonicalMonth = QFileInfo(month).canonicalFilePath();
    if (!canonicalMonth.isEmpty() && canonicalMonth != month)
        return QString();
    return month + u'/' + name + QStringLiteral(".Dat");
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
        out.left << path;
}

// Removes each entry no stored log names; the journal goes once every entry was looked at.
Outcome RemoveUnnamed(const QString &journalPath, const QStringList &entries, const QSet<QString> &named)
{
    Outcome out;
    out.found = true;
    for (const QString &entry : entries) {
        const QString path = ConfinedPath(entry);
        if (path.isEmpty()) {
            out.refused << entry;
            continue;
        }
        if (named.contains(FoldedAsStored(entry)))
            continue;
        const QFileInfo file(path);
        if (!file.exists() && !file.isSymLink())
            continue;
        if (InterruptionAccess::StopHere())
            return out;
        if (!file.isDir() && QFile::remove(path))
            out.removed << path;
        else
            out.left << path;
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
    // The mark is a number made here, never outside text.
    if (!current || !db.Execute(QStringLiteral("Pragma user_version = %1").arg(mark))) {
        *why = current ? db.LastError() : error;
        return false;
    }
    QByteArray text = JournalHeading + '\n' + MarkKey + QByteArray::number(mark) + '\n';
    const QDir data(Globals::DataFolder);
    for (const QString &file : files)
        text += data.relativeFilePath(file).toUtf8() + '\n';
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
    const auto named = NamedFiles(db, &error);
    if (!journal || !named)
        return Kept(error);
    return RemoveUnnamed(path, journal->entries, *named);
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
    const auto named = mark ? NamedFiles(db, &error) : std::nullopt;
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
    return RemoveUnnamed(path, journal->entries, *named);
}
} // namespace DeletionJournal
