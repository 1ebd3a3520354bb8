// A store and a deletion journal from the input: Log_Head, its Names column declared as another tool
// may declare it (text with or without case, numeric, integer, real, BLOB, no type), with or without
// the index on Names, holding rows with any FolderID and Names: NULL, numbers, BLOBs, names of the pool
// in other letter case, and the input's bytes stored as text byte for byte (valid UTF-8 or not, as a
// tool writing Latin-1 or Shift_JIS leaves them). Trend files lie on the disk for the pool's names and
// for what each row reads as, in a few month folders, beside a month folder that is a link out of the
// data folder; the journal lists entries (the data folder's own names, the files the rows read, paths
// that climb out, texts of the input), with or without the store's mark. The journal is finished as a
// start finishes it, or as the deletion itself does. It must never remove a file that a stored log
// names (its row read back as the viewers read it, compared as the store compares names), nor anything
// outside the data folder; and once it finishes, no file a listed entry stands for (in any letter case)
// that no stored log names is left in the data folder's own month folders.
#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "fuzz/FuzzSupport.h"
#include "navigator/DeletionJournal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace
{
const char *const Names[] = {"iv01010000_SN1", "IV01010000_SN1", "al02020000_SN2", "Name None", "backup-iv01010000_SN1", "x",
                             ":al02020000_SN2", "iv01010000..SN1", ".x"};
const char *const Months[] = {"05/24", "00/00", "06/24", "24/05", "05/24\n"};
// Names' declared type, as the store's Log_Head was made.
const char *const NamesTypes[] = {"TEXT COLLATE NOCASE", "Text", "Numeric", "Integer", "Real", "Blob", "",
                                  "VarChar(20) Collate NoCase"};
const char *const Entries[] = {"24/05/iv01010000_SN1.Dat", "24/05/IV01010000_SN1.Dat", "00/00/Name None.Dat",
                               "24/06/al02020000_SN2.Dat", "25/06/canary.Dat",        "../outside/canary.Dat",
                               "24/05/../../../outside/canary.Dat", "24/05/backup-iv01010000_SN1.Dat"};

class Input : public FuzzSupport::InputBytes
{
  public:
    using InputBytes::InputBytes;
    QByteArray Text() { return Piece(24); }
};

QString Folded(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return folded;
}

// The entry's name with its ASCII letters in the other case (the name alone: yy/mm/ and .Dat stay).
QString OtherCase(const QString &entry)
{
    QString flipped = entry;
    for (qsizetype i = 6; i + 4 < flipped.size(); ++i) {
        const QChar c = flipped.at(i);
        if (c >= u'a' && c <= u'z')
            flipped[i] = QChar(c.unicode() - 32);
        else if (c >= u'A' && c <= u'Z')
            flipped[i] = QChar(c.unicode() + 32);
    }
    return flipped;
}

[[noreturn]] void Found(const char *what, const QString &path)
{
    fprintf(stderr, "deletion journal: %s: %s\n", what, qPrintable(path));
    std::abort();
}

QString Outside()
{
    return FuzzSupport::ScratchPath(QStringLiteral("outside"));
}

// The store made again with the Names column of `namesType`, its index when `indexed`, no row and no
// mark; the data folder with the pool's files and the link out.
void Reset(const char *namesType, bool indexed)
{
    Db db;
    db.Open();
    db.Execute(QStringLiteral("Drop Table Log_head"));
    db.Execute(QStringLiteral("Create Table Log_head (SeqNo Integer Primary Key, Names %1, Types Integer, FolderID "
                              "Text Collate NoCase)")
                   .arg(QLatin1String(namesType)));
    if (indexed)
        for (const QString &statement : DatabaseSchema::IndexStatements())
            db.Execute(statement);
    db.Execute(QStringLiteral("Pragma user_version = 0"));
    db.Close();
    QDir(Globals::DataFolder).removeRecursively();
    QFile::remove(DeletionJournal::PathFor(Globals::DatabasePath));
    QDir().mkpath(Globals::DataFolder + QStringLiteral("/25"));
    QFile::link(Outside(), Globals::DataFolder + QStringLiteral("/25/06"));
    for (const char *month : {"24/05", "24/06", "00/00"})
        for (const char *name : Names) {
            QDir().mkpath(Globals::DataFolder + u'/' + QLatin1String(month));
            QFile file(Globals::DataFolder + u'/' + QLatin1String(month) + u'/' + QLatin1String(name) + QStringLiteral(".Dat"));
            if (file.open(QIODevice::WriteOnly))
                file.write("trend");
        }
}

// What a row names is worked out here from the rule, not by the code under test (which once lost a
// name that begins with ':' on its way to a path, and would have agreed with itself about it).
// A folder id names a trend folder only as two two-digit parts, "mm/yy", with nothing before, between
// or after them; its folder is yy/mm.
bool MonthFolderId(const QString &id)
{
    const auto digit = [&id](qsizetype i) { return id[i] >= u'0' && id[i] <= u'9'; };
    return id.size() == 5 && digit(0) && digit(1) && id[2] == u'/' && digit(3) && digit(4);
}

// A log's name as its file is named: '*', '/', a backslash, every control character (U+0000 to
// U+001F, U+007F to U+009F) and a dot beside another dot or at either end each stand as '_'.
QString FileNameOf(const QString &name)
{
    QString file;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        const bool dotAlone = i > 0 && i + 1 < name.size() && name[i - 1] != u'.' && name[i + 1] != u'.';
        const bool replaced = c == u'*' || c == u'/' || c == u'\\' || control || (c == u'.' && !dotAlone);
        file += replaced ? QChar(u'_') : QChar(c);
    }
    return file;
}

// The path under the data folder a row names, as the viewers read the row; "" for none.
QString NamedEntry(const QVariant &folderId, const QVariant &names)
{
    const QString folder = folderId.isNull() ? QStringLiteral("00/00") : folderId.toString();
    const QString name = names.isNull() ? QStringLiteral("Name None") : names.toString();
    if (!MonthFolderId(folder) || name.isEmpty())
        return QString();
    return folder.right(2) + u'/' + folder.left(2) + u'/' + FileNameOf(name) + QStringLiteral(".Dat");
}

// A column's value and whether it is stored as text byte for byte (the bytes of a BLOB cast to text).
struct Value {
    QVariant value;
    bool bytesAsText = false;
};

Value Column(Input &in, const char *const *pool, size_t poolSize)
{
    const quint8 b = in.Byte();
    switch (b % 8) {
    case 0:
        return {};
    case 1:
        return {QString::fromUtf8(in.Text())};
    case 2:
        return {in.Text(), true};
    case 3:
        return {in.Text()}; // a BLOB
    case 4:
        return {b % 16 < 8 ? QVariant(qint64(in.Byte()) - 20) : QVariant(in.Byte() / 8.0)};
    default:
        return {QString::fromLatin1(pool[b % poolSize])};
    }
}

QSet<QString> FilesUnderData()
{
    QSet<QString> files;
    QDirIterator it(Globals::DataFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(Globals::DataFolder).relativeFilePath(it.next()));
    return files;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    Globals::DatabasePath = FuzzSupport::ScratchPath(QStringLiteral("VQ3500.mdb"));
    DatabaseSchema::BuildDatabaseFile(Globals::DatabasePath, DatabaseSchema::CreateStatements());
    QDir().mkpath(Outside());
    QFile canary(Outside() + QStringLiteral("/canary.Dat"));
    if (canary.open(QIODevice::WriteOnly))
        canary.write("not ours");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(FuzzSupport::Bytes(data, size));
    const quint8 store = in.Byte();
    Reset(NamesTypes[store % std::size(NamesTypes)], store & 0x80);

    const int rows = in.Byte() % 6;
    {
        Db db;
        db.Open();
        for (int r = 0; r < rows; ++r) {
            const Value folderId = Column(in, Months, std::size(Months));
            const Value names = Column(in, Names, std::size(Names));
            const auto slot = [](const Value &v) { return QLatin1String(v.bytesAsText ? "Cast(? As Text)" : "?"); };
            db.Execute(QStringLiteral("Insert Into Log_head (Types, FolderID, Names) Values (?, %1, %2)")
                           .arg(slot(folderId), slot(names)),
                       {int(in.Byte() % 12), folderId.value, names.value});
        }
    }
    // What the store holds, read back as the viewers read it; each file a row reads lies on the disk.
    QSet<QString> named;
    QStringList read;
    {
        Db db;
        db.Open();
        DbRecordSet stored = db.OpenRecordset(QStringLiteral("Select FolderID, Names From Log_Head"));
        for (stored.MoveFirst(); !stored.Eof(); stored.MoveNext()) {
            const auto column = [&stored](const QString &name) {
                return stored.IsNull(name) ? QVariant() : QVariant(stored.TextField(name));
            };
            const QString entry = NamedEntry(column(QStringLiteral("FolderID")), column(QStringLiteral("Names")));
            if (entry.isEmpty())
                continue;
            named.insert(Folded(entry));
            read << entry;
            QDir().mkpath(Globals::DataFolder + u'/' + entry.left(5));
            QFile file(Globals::DataFolder + u'/' + entry);
            if (file.open(QIODevice::WriteOnly))
                file.write("trend");
        }
    }

    const quint8 form = in.Byte();
    const bool marked = form & 1;
    const bool atStart = form & 2;
    if (marked) {
        Db db;
        db.Open();
        db.Execute(QStringLiteral("Pragma user_version = 4711"));
    }
    QByteArray journal = (form & 4) ? QByteArray("VQ3500 deletion journal\nmark 4711\n") : in.Text() + '\n';
    // Entries of the pool, files the rows read (in the other letter case now and then), input texts.
    while (!in.AtEnd()) {
        const quint8 b = in.Byte();
        if (b % 4 == 0)
            journal += in.Text() + '\n';
        else if (b % 4 == 1 && !read.isEmpty())
            journal += (b & 0x10 ? OtherCase(read[(b >> 5) % read.size()]) : read[(b >> 5) % read.size()]).toUtf8() + '\n';
        else
            journal += QByteArray(Entries[b % std::size(Entries)]) + '\n';
    }
    QFile file(DeletionJournal::PathFor(Globals::DatabasePath));
    if (file.open(QIODevice::WriteOnly))
        file.write(journal);
    file.close();

    QSet<QString> mustStay;
    for (const QString &onDisk : FilesUnderData())
        if (named.contains(Folded(onDisk)))
            mustStay.insert(onDisk);

    Db db;
    db.Open();
    const DeletionJournal::Outcome out = atStart ? DeletionJournal::FinishAtStart(db, form & 8) : DeletionJournal::Complete(db);
    db.Close();

    const QSet<QString> after = FilesUnderData();
    for (const QString &kept : mustStay)
        if (!after.contains(kept))
            Found("a file a stored log names was removed", kept);
    // A finished journal (its store marked at a start) leaves no file of an entry no log names.
    const bool finished = out.found && out.keptBecause.isEmpty() && out.left.isEmpty() && (!atStart || marked);
    if (finished && !QFile::exists(DeletionJournal::PathFor(Globals::DatabasePath))) {
        static const QRegularExpression entryForm(QStringLiteral("^[0-9]{2}/[0-9]{2}/[^/]+\\.Dat$"));
        QSet<QString> listed;
        for (const QByteArray &line : journal.split('\n').mid(2)) {
            const QString entry = QString::fromUtf8(line);
            const QString name = entry.mid(6, entry.size() - 10);
            if (entryForm.match(entry).hasMatch() && name == FileNameOf(name) && !entry.startsWith(QStringLiteral("25/06/")))
                listed.insert(Folded(entry));
        }
        for (const QString &left : after)
            if (left.endsWith(QStringLiteral(".Dat")) && listed.contains(Folded(left)) && !named.contains(Folded(left)))
                Found("a listed file no stored log names was left", left);
    }
    if (!QFile::exists(Outside() + QStringLiteral("/canary.Dat")))
        Found("a file outside the data folder was removed", Outside() + QStringLiteral("/canary.Dat"));
    if (!QFile::exists(Globals::DatabasePath))
        Found("the database was removed", Globals::DatabasePath);
    return 0;
}
