#include "navigator/LogDeletion.h"

#include "core/Db.h"
#include "core/DatabaseSchema.h"
#include "core/LogKindRegistry.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "records/LogNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace LogDeletion
{
namespace
{
// Files the box names one by one; the rest are counted.
constexpr int FilesNamedInTheBox = 5;

bool HasTrendFile(qint64 type)
{
    const LogKindRegistry::LogKind *kind = type >= 0 && type <= 0xFFFF ? LogKindRegistry::Find(qint32(type)) : nullptr;
    return kind && kind->trendFile;
}

// Detail tables that a deletion of one log of the kind clears, in order.
QStringList DetailTables(qint32 type)
{
    QStringList tables;
    if (const LogKindRegistry::LogKind *kind = LogKindRegistry::Find(type))
        for (const char *table : kind->detailTables)
            if (table)
                tables << QLatin1String(table);
    return tables;
}

// The detail tables a folder deletion clears for every log, whatever its kind: those of every kind
// whose tables this program makes.
QStringList FolderDetailTables()
{
    QStringList tables;
    for (const LogKindRegistry::LogKind &kind : LogKindRegistry::All())
        if (!kind.tablesMadeElsewhere)
            for (const QString &table : DetailTables(kind.type))
                if (!tables.contains(table))
                    tables << table;
    return tables;
}

// Runs the statements in one transaction; false (rolled back) with the reason at the first failure.
class Transaction
{
  public:
    explicit Transaction(Db &db) : m_db(db), m_ok(db.BeginTrans())
    {
        if (!m_ok)
            m_error = db.LastError();
    }
    ~Transaction()
    {
        if (m_db.InTransaction())
            m_db.Rollback();
    }
    void Fail(const QString &error)
    {
        if (m_ok)
            m_error = error;
        m_ok = false;
    }
    void Run(const QString &sql, const QVariantList &values = {})
    {
        if (m_ok && !m_db.Execute(sql, values)) {
            m_ok = false;
            m_error = m_db.LastError();
        }
    }
    // Writes the journal of the files the deletion removes, commits, then removes them and the
    // journal; a failure before the commit leaves everything as it was, the journal included.
    Outcome Commit(const QStringList &files)
    {
        Outcome out;
        QString why;
        DeletionJournal::Earlier earlier;
        const bool journal = m_ok && !files.isEmpty();
        if (m_ok && !DeletionJournal::Write(m_db, files, &earlier, &why))
            Fail(why);
        const bool written = journal && m_ok;
        if (m_ok && !m_db.CommitTrans()) {
            m_ok = false;
            m_error = m_db.LastError();
        }
        if (!m_ok)
            m_db.Rollback();
        // The journal goes back to what it was: what an earlier deletion kept in it stays for the
        // next start.
        QString unrestored;
        if (written && !m_ok && !DeletionJournal::Restore(m_db, earlier, &unrestored))
            m_error += QStringLiteral("\r\n") + unrestored;
        out.stored = m_ok;
        out.error = m_error;
        if (!m_ok || !journal)
            return out;
        const DeletionJournal::Outcome removal = DeletionJournal::Complete(m_db, earlier.carried);
        out.filesRemoved = removal.removed;
        out.filesLeft = removal.left;
        out.earlierFilesLeft = removal.earlierLeft;
        const QDir data(Globals::DataFolder);
        for (const DeletionJournal::FileLeft &refused : removal.refused)
            out.filesLeft << DeletionJournal::FileLeft{data.filePath(refused.path), refused.reason};
        // A journal kept after the commit keeps every file it lists, for the next start.
        if (!removal.keptBecause.isEmpty()) {
            for (const QString &file : files)
                out.filesLeft << DeletionJournal::FileLeft{file, removal.keptBecause};
            for (const QString &entry : earlier.carried)
                out.earlierFilesLeft << DeletionJournal::FileLeft{data.filePath(entry), removal.keptBecause};
        }
        return out;
    }

  private:
    Db &m_db;
    bool m_ok = false;
    QString m_error;
};

// The trend files of the rows (Types, FolderID, Names) of a query, each once (in any letter case, as
// the journal takes them).
QStringList TrendFiles(DbRecordSet &rs)
{
    QStringList files;
    QSet<QString> seen;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (!HasTrendFile(rs.IntField(QStringLiteral("Types"), -1)))
            continue;
        const QString path = LogNames::TrendFilePath(rs);
        if (path.isEmpty())
            continue;
        const QString folded = DeletionJournal::FoldedAsStored(path);
        if (!seen.contains(folded)) {
            seen.insert(folded);
            files << path;
        }
    }
    return files;
}

// One part of the box: how many, the first few with their reasons, and how many more.
QString FilesLeftPart(int messageId, const QList<DeletionJournal::FileLeft> &left)
{
    const QStringList lines = DeletionJournal::Described(left.mid(0, FilesNamedInTheBox));
    QString text = modMain::LoadMessage(messageId, left.size(), lines.join(QStringLiteral("\r\n")));
    if (left.size() > FilesNamedInTheBox)
        text += QStringLiteral("\r\n") + modMain::LoadMessage(9641, left.size() - FilesNamedInTheBox);
    return text;
}

} // namespace

Outcome DeleteAll(Db &db)
{
    Transaction t(db);
    DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select Types, FolderID, Names From Log_Head"));
    if (!rows.IsOpen())
        t.Fail(rows.Error());
    const QStringList files = TrendFiles(rows);
    for (const QString &table : QStringList{QStringLiteral("Log_head")} + FolderDetailTables())
        t.Run(QStringLiteral("Delete From %1").arg(table));
    Outcome out = t.Commit(files);
    // The month and year folders the removed files leave empty go too, each tried once; anything else
    // in the data folder (a file of the user's own) stays, and so do the folders that hold it.
    QSet<QString> months;
    for (const QString &file : out.filesRemoved)
        months.insert(QFileInfo(file).path());
    QSet<QString> years;
    for (const QString &month : months)
        if (QDir().rmdir(month))
            years.insert(QFileInfo(month).path());
    for (const QString &year : years)
        QDir().rmdir(year);
    return out;
}

Outcome DeleteFolder(Db &db, const NodeCondition &condition)
{
    Transaction t(db);
    const QString where = condition.WhereClause();
    DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select Types, FolderID, Names From Log_Head%1").arg(where),
                                        condition.values);
    if (!rows.IsOpen())
        t.Fail(rows.Error());
    const QStringList files = TrendFiles(rows);
    for (const QString &table : FolderDetailTables())
        t.Run(QStringLiteral("Delete From %1 Where RelNo In (Select SeqNo From Log_Head%2)").arg(table, where),
              condition.values);
    t.Run(QStringLiteral("Delete From Log_head%1").arg(where), condition.values);
    return t.Commit(files);
}

Outcome DeleteLog(Db &db, qint32 type, qint32 seqNo)
{
    Transaction t(db);
    QStringList files;
    if (HasTrendFile(type)) {
        DbRecordSet row = db.OpenRecordset(
            QStringLiteral("Select Types, FolderID, Names From Log_Head Where Types = ? And SeqNo = ?"), {type, seqNo});
        // Without the file's name the rows would go and the file stay behind unnamed: nothing goes.
        if (!row.IsOpen())
            t.Fail(row.Error());
        files = TrendFiles(row);
    }
    t.Run(QStringLiteral("Delete From Log_head Where Types = ? And SeqNo = ?"), {type, seqNo});
    const LogKindRegistry::LogKind *kind = LogKindRegistry::Find(type);
    for (const QString &table : DetailTables(type)) {
        if (kind && kind->tablesMadeElsewhere && !db.HasTable(table))
            continue;
        t.Run(QStringLiteral("Delete From %1 Where RelNo = ?").arg(table), {seqNo});
    }
    return t.Commit(files);
}

QString FilesLeftText(const QList<DeletionJournal::FileLeft> &left,
                      const QList<DeletionJournal::FileLeft> &earlier)
{
    QStringList parts;
    if (!left.isEmpty())
        parts << FilesLeftPart(9640, left);
    if (!earlier.isEmpty())
        parts << FilesLeftPart(9902, earlier);
    return parts.join(QStringLiteral("\r\n\r\n"));
}

} // namespace LogDeletion
