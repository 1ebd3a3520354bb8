/*
 * Fills the Data page's list for a chosen tree node. A group key lists its child folders, a
 * type-folder key lists the logs its node condition selects, and any other key leaves the list as
 * it was. Show picks the layout (three or seven captions) and clears the entries before looking up
 * the node, so every outcome except Unchanged starts from an empty list. Log rows come from
 * Log_Head plus the first SnapShot reading of each log, fetched together beforehand, and the
 * kind's icon hook may skip rows. Logs are sorted by name on load, while folders stay in tree
 * order until a column click.
 */
#include "navigator/LogList.h"

#include "core/Db.h"
#include "core/Messages.h"
#include "navigator/LogKinds.h"
#include "navigator/LogTree.h"

#include <QHash>
#include "core/Numbers.h"

#include <algorithm>

namespace
{

// The two snap-shot columns of a log: gas name and reading with its unit.
struct SnapShotText {
    QString gas;
    QString data;
};

// The first SnapShot row of every listed log, in one query.
QHash<qint64, SnapShotText> SnapShotTexts(Db &db, const NodeCondition &condition)
{
    QHash<qint64, SnapShotText> texts;
    // The subquery reuses the node's where clause and bound values, so only snapshots of logs the
    // list can show are read. Ordering by RelNo and then SeqNo puts each log's first snapshot row
    // first.
    DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select RelNo, Gas1Name, Gas1val, Range, Unit1, Unit2 From SnapShot Where RelNo In "
                       "(Select SeqNo From Log_Head%1) Order By RelNo, SeqNo")
            .arg(condition.WhereClause()),
        condition.values);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const qint64 relNo = rs.IntField(QStringLiteral("RelNo"));
        // Later rows of a log already seen are skipped, which keeps the row with the lowest SeqNo.
        if (texts.contains(relNo))
            continue;
        SnapShotText t;
        t.gas = rs.TextField(QStringLiteral("Gas1Name")).trimmed();
        if (!rs.IsNull(QStringLiteral("Gas1val"))) {
            const QString value = Numbers::storedNumber(rs.RealField(QStringLiteral("Gas1val")), QString());
            // When Range is set the unit is Unit2, otherwise Unit1. A NULL Gas1val leaves the data
            // cell empty while the gas name still shows.
            const QString unit = rs.YesNoField(QStringLiteral("Range")) ? rs.TextField(QStringLiteral("Unit2"))
                                                                         : rs.TextField(QStringLiteral("Unit1"));
            t.data = modMain::MapInstrumentGlyphs(value + u' ' + unit);
        }
        texts.insert(relNo, t);
    }
    return texts;
}

// Caption of column 1 and the entry's text for a child folder.
void FolderCaption(const LogTree::Node &child, QString &caption, QString &text)
{
    // Every child overwrites the column-1 caption, so the last child's letter decides it. A letter
    // with no case here and no kind-table folder entry leaves both caption and text unchanged.
    switch (child.letter.unicode()) {
    case u'S':
        caption = modMain::LoadMessage(5608);
        text = child.text;
        return;
    case u'U':
        caption = modMain::LoadMessage(5610);
        text = child.text;
        return;
    case u'T':
        caption = modMain::LoadMessage(5609);
        text = child.text;
        return;
    case u'M':
        caption = QStringLiteral("(MM/YY)");
        text = child.text;
        return;
    default:
        if (const LogKindRegistry::LogKind *kind = LogKindRegistry::ByFolderLetter(child.letter)) {
            caption = modMain::LoadMessage(5667);
            text = modMain::LoadMessage(kind->captionId);
        }
        return;
    }
}

} // namespace

int LogList::IndexOf(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).key == key)
            return i;
    return -1;
}

void LogList::Clear()
{
    // Unlike StartLayout, this also drops the captions and leaves no layout.
    m_entries.clear();
    m_captions.clear();
    m_layout = Layout::None;
}

void LogList::StartLayout(Layout layout)
{
    m_entries.clear();
    m_layout = layout;
    // The folder captions fit an entry's text plus two empty cells; the log captions fit the name
    // plus the six cells ListLogs fills.
    if (layout == Layout::Folder)
        m_captions = {QStringLiteral("DataName"), QStringLiteral("Type"), QStringLiteral("Date/Time")};
    else
        m_captions = {QStringLiteral("Name"), QStringLiteral("SerialNo"), QStringLiteral("StationID"),
                      QStringLiteral("UserID"), QStringLiteral("Date/Time"), QStringLiteral("Gas"),
                      QStringLiteral("Data")};
}

LogList::Outcome LogList::Show(Db &db, const LogTree &tree, const QString &key)
{
    const QChar letter = LogKinds::LetterOf(key);
    const bool group = LogKinds::IsGroupLetter(letter);
    // Returning before StartLayout keeps the current entries, captions and sort for keys that are
    // neither group nor type folders, such as log entries.
    if (!group && !LogKinds::IsTypeLetter(letter))
        return Outcome::Unchanged;
    StartLayout(group ? Layout::Folder : Layout::Log);
    const int node = tree.Find(key);
    if (group) {
        // A missing node and a node with no children both report an empty folder.
        if (node < 0 || tree.At(node).children.isEmpty())
            return Outcome::EmptyFolder;
        ListFolders(tree, node);
        return Outcome::Folders;
    }
    // A type folder the tree does not hold selects nothing.
    if (node < 0)
        return Outcome::NoLogs;
    return ListLogs(db, tree, node, letter);
}

void LogList::ListFolders(const LogTree &tree, int node)
{
    // Folders stay unsorted in tree order; the first column click sorts them ascending.
    m_sorted = false;
    for (int child : tree.At(node).children) {
        const LogTree::Node &c = tree.At(child);
        Entry e;
        e.key = c.key;
        FolderCaption(c, m_captions[0], e.text);
        e.cells = {QString(), QString()};
        e.icon = QStringLiteral("OpenFolder");
        m_entries.append(e);
    }
}

LogList::Outcome LogList::ListLogs(Db &db, const LogTree &tree, int node, QChar letter)
{
    // The result is not checked for null, because Show calls this only after IsTypeLetter has
    // found a kind for the letter.
    const LogKindRegistry::LogKind *kind = LogKindRegistry::ByFolderLetter(letter);
    const NodeCondition condition = tree.Condition(node);
    DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select SeqNo, Names, SerialNo, StationID, UserID, Dates, Sampling From Log_Head%1")
            .arg(condition.WhereClause()),
        condition.values);
    // A failed or empty query returns before the snapshot query runs.
    if (!rs.IsOpen() || rs.RecordCount() == 0)
        return Outcome::NoLogs;
    const QHash<qint64, SnapShotText> snap = SnapShotTexts(db, condition);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const std::optional<qint64> sampling = rs.IsNull(QStringLiteral("Sampling"))
                                                   ? std::nullopt
                                                   : std::optional(rs.IntField(QStringLiteral("Sampling")));
        const std::optional<QString> icon = LogKinds::EntryIconKey(*kind, sampling);
        // No icon means the kind's hook excludes this log, for example an alarm trend with
        // sampling 2.
        if (!icon)
            continue;
        const qint64 seqNo = rs.IntField(QStringLiteral("SeqNo"));
        Entry e;
        // An entry key is the SeqNo, a blank and the kind's item letter, so LetterOf and IdOf can
        // split it back apart.
        e.key = QString::number(seqNo) + u' ' + kind->itemLetter;
        e.text = rs.TextField(QStringLiteral("Names")).trimmed();
        e.icon = *icon;
        const QString dates = rs.IsNull(QStringLiteral("Dates"))
                                  ? QString()
                                  : rs.DateField(QStringLiteral("Dates")).toGeneralDate();
        // A log with no snapshot rows gets a default SnapShotText, which leaves its gas and data
        // cells blank.
        const SnapShotText s = snap.value(seqNo);
        e.cells = {rs.TextField(QStringLiteral("SerialNo")), rs.TextField(QStringLiteral("StationID")),
                   rs.TextField(QStringLiteral("UserID")), dates, s.gas, s.data};
        m_entries.append(e);
    }
    m_sorted = true;
    m_descending = false;
    ApplySort();
    // AllPassedOver means logs were found but the icon hook skipped every one of them.
    return m_entries.isEmpty() ? Outcome::AllPassedOver : Outcome::Logs;
}

void LogList::ColumnClick()
{
    // Whichever column is clicked, the sort is always by entry text. The first click sorts
    // ascending, and each later click flips the direction.
    if (!m_sorted) {
        m_sorted = true;
        m_descending = false;
    } else {
        m_descending = !m_descending;
    }
    ApplySort();
}

void LogList::ApplySort()
{
    if (!m_sorted)
        return;
    // stable_sort keeps query or tree order among names that are equal when case is ignored.
    std::stable_sort(m_entries.begin(), m_entries.end(), [this](const Entry &a, const Entry &b) {
        const int c = a.text.compare(b.text, Qt::CaseInsensitive);
        return m_descending ? c > 0 : c < 0;
    });
}

bool LogList::Remove(const QString &key)
{
    const int i = IndexOf(key);
    // Only the first entry with the key is removed; a false return leaves the list untouched.
    if (i < 0)
        return false;
    m_entries.removeAt(i);
    return true;
}
