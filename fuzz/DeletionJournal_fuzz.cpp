// A store and a deletion journal from the input: Log_Head rows with any FolderID and Names (NULL,
// other letter case, texts of the input), trend files on the disk for a set of names in a few month
// folders, a month folder that is a link out of the data folder, and a journal of listed entries (the
// data folder's own names, paths that climb out, texts of the input), with or without the store's
// mark. The journal is finished as a start finishes it, or as the deletion itself does. It must never
// remove a file that a stored log names (compared as the store compares names), nor anything outside
// the data folder; and once it finishes, no file a listed entry stands for (in any letter case) that
// no stored log names is left in the data folder's own month folders.
#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/modTrendFile.h"
#include "fuzz/FuzzSupport.h"
#include "navigator/DeletionJournal.h"
#include "testsupport/StoreRows.h"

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
const char *const Names[] = {"iv01010000_SN1", "IV01010000_SN1", "al02020000_SN2", "Name None", "backup-iv01010000_SN1", "x"};
const char *const Months[] = {"05/24", "00/00", "06/24", "24/05"};
const char *const Entries[] = {"24/05/iv01010000_SN1.Dat", "24/05/IV01010000_SN1.Dat", "00/00/Name None.Dat",
                               "24/06/al02020000_SN2.Dat", "25/06/canary.Dat",        "../outside/canary.Dat",
                               "24/05/../../../outside/canary.Dat", "24/05/backup-iv01010000_SN1.Dat"};

class Input
{
  public:
    explicit Input(const QByteArray &bytes) : m_bytes(bytes) {}
    quint8 Byte() { return m_at < m_bytes.size() ? quint8(m_bytes[m_at++]) : 0; }
    bool AtEnd() const { return m_at >= m_bytes.size(); }
    QByteArray Text()
    {
        const int length = Byte() % 24;
        QByteArray t = m_bytes.mid(m_at, length);
        m_at += t.size();
        return t;
    }

  private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

QString Folded(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return folded;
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

void Reset()
{
    Db db;
    db.Open();
    db.Execute(QStringLiteral("Delete From Log_Head"));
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

// The path under the data folder a row names, as the viewers read the row; "" for none.
QString NamedEntry(const QVariant &folderId, const QVariant &names)
{
    static const QRegularExpression month(QStringLiteral("^[0-9]{2}/[0-9]{2}$"));
    const QString folder = folderId.isNull() ? QStringLiteral("00/00") : folderId.toString();
    const QString name = names.isNull() ? QStringLiteral("Name None") : names.toString();
    if (!month.match(folder).hasMatch() || name.isEmpty())
        return QString();
    return folder.right(2) + u'/' + folder.left(2) + u'/' + modTrendFile::SafeName(name) + QStringLiteral(".Dat");
}

QVariant Column(Input &in, const char *const *pool, size_t poolSize)
{
    const quint8 b = in.Byte();
    if (b % 5 == 0)
        return QVariant();
    if (b % 5 == 1)
        return QString::fromUtf8(in.Text());
    return QString::fromLatin1(pool[b % poolSize]);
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
    Reset();

    QSet<QString> named;
    const int rows = in.Byte() % 6;
    for (int r = 0; r < rows; ++r) {
        const QVariant folderId = Column(in, Months, std::size(Months));
        const QVariant names = Column(in, Names, std::size(Names));
        StoreRows::AddLog({{QStringLiteral("Types"), int(in.Byte() % 12)},
                           {QStringLiteral("FolderID"), folderId},
                           {QStringLiteral("Names"), names}});
    }
    {
        // What the store holds, read back as it stores it.
        Db db;
        db.Open();
        DbRecordSet stored = db.OpenRecordset(QStringLiteral("Select FolderID, Names From Log_Head"));
        for (stored.MoveFirst(); !stored.Eof(); stored.MoveNext()) {
            const auto column = [&stored](const QString &name) {
                return stored.IsNull(name) ? QVariant() : QVariant(stored.TextField(name));
            };
            const QString entry = NamedEntry(column(QStringLiteral("FolderID")), column(QStringLiteral("Names")));
            if (!entry.isEmpty())
                named.insert(Folded(entry));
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
    while (!in.AtEnd()) {
        const quint8 b = in.Byte();
        journal += (b % 4 != 0 ? QByteArray(Entries[b % std::size(Entries)]) : in.Text()) + '\n';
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
            if (entryForm.match(entry).hasMatch() && name == modTrendFile::SafeName(name) && !entry.startsWith(QStringLiteral("25/06/")))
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
