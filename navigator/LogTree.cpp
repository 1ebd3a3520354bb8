#include "navigator/LogTree.h"

#include "core/Db.h"
#include "core/Messages.h"
#include "navigator/LogKinds.h"
#include "records/LogNames.h"

#include <QVarLengthArray>

#include <algorithm>
#include <numeric>

namespace
{

QString ColumnOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'S':
        return QStringLiteral("SerialNo");
    case u'T':
        return QStringLiteral("StationID");
    case u'U':
        return QStringLiteral("UserID");
    default:
        return QStringLiteral("FolderID");
    }
}

const QString &ValueOf(const LogTree::Row &row, QChar letter)
{
    switch (letter.unicode()) {
    case u'S':
        return row.serialNo;
    case u'T':
        return row.stationId;
    case u'U':
        return row.userId;
    default:
        return row.folderId;
    }
}

// Month folders "mm/yy" in calendar order, anything else after them by text.
bool MonthBefore(const QString &a, const QString &b)
{
    const auto monthKey = [](const QString &t) {
        return LogNames::ValidFolderId(t) ? t.mid(3).toInt() * 100 + t.left(2).toInt() : 1000000;
    };
    const int ka = monthKey(a);
    const int kb = monthKey(b);
    if (ka != kb)
        return ka < kb;
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

bool LogTree::Build(Db &db, const Grouping &grouping, QString *error)
{
    // The tree needs each distinct combination of its columns once, not every log: the store groups
    // them (far fewer rows to read), the columns of levels not shown left out. Values that differ only
    // in case or outer blanks still come apart here and meet in the tree. Each combination comes in
    // the order of its first log, so a folder shows the spelling of the first log as before.
    QStringList grouped;
    QStringList selected;
    const std::pair<bool, QString> identity[] = {{grouping.serialNo, QStringLiteral("SerialNo")},
                                                 {grouping.stationId, QStringLiteral("StationID")},
                                                 {grouping.userId, QStringLiteral("UserID")}};
    for (const auto &[shown, column] : identity) {
        selected << (shown ? column : QStringLiteral("'' As ") + column);
        if (shown)
            grouped << column;
    }
    grouped << QStringLiteral("FolderID") << QStringLiteral("Types");
    selected << grouped.mid(grouped.size() - 2);
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select %1 From Log_Head Group By %2 Order By Min(rowid)")
                                          .arg(selected.join(QStringLiteral(", ")), grouped.join(QStringLiteral(", "))));
    QVector<Row> rows;
    if (rs.IsOpen()) {
        rows.reserve(rs.RecordCount());
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            rows.append({rs.TextField(QStringLiteral("SerialNo")), rs.TextField(QStringLiteral("StationID")),
                         rs.TextField(QStringLiteral("UserID")), rs.TextField(QStringLiteral("FolderID")),
                         qint32(rs.IntField(QStringLiteral("Types"), -1))});
        }
    } else if (error) {
        *error = rs.Error();
    }
    Build(rows, grouping);
    return rs.IsOpen();
}

void LogTree::Build(const QVector<Row> &rows, const Grouping &grouping)
{
    m_rows = rows;
    m_grouping = grouping;
    m_nodes.clear();
    m_byKey.clear();
    m_levels.clear();
    if (grouping.serialNo)
        m_levels.append({u'S', modMain::SerialNoKind});
    if (grouping.stationId)
        m_levels.append({u'T', modMain::StationIDKind});
    if (grouping.userId)
        m_levels.append({u'U', modMain::UserIDKind});
    m_levels.append({u'M', modMain::OtherIdentityKind});

    // Each kind's caption once, not once per month folder.
    m_typeCaptions.clear();
    for (const LogKindRegistry::LogKind &kind : LogKindRegistry::All())
        m_typeCaptions << modMain::LoadMessage(kind.captionId);

    AddNode(-1, QStringLiteral("0"), u'#', modMain::LoadMessage(5107), 0);
    QVector<int> all(m_rows.size());
    std::iota(all.begin(), all.end(), 0);
    AddChildren(0, QString(), all, 0);
    m_rows.clear();
}

int LogTree::AddNode(int parent, const QString &id, QChar letter, const QString &text, qint32 type)
{
    // Ids join the values of the path without a separator, so two paths can meet ("AB" + "CD" and
    // "ABC" + "D"); a later node then gets a numbered id of its own.
    QString key = id + u' ' + letter;
    for (int n = 2; m_byKey.contains(key); ++n)
        key = id + u'~' + QString::number(n) + u' ' + letter;
    Node node;
    node.key = key;
    node.text = text;
    node.letter = letter;
    node.parent = parent;
    node.type = type;
    const int index = m_nodes.size();
    m_nodes.append(node);
    m_byKey.insert(key, index);
    if (parent >= 0)
        m_nodes[parent].children.append(index);
    return index;
}

void LogTree::AddChildren(int parent, const QString &id, const QVector<int> &rows, int level)
{
    const Level &lv = m_levels.at(level);
    // One folder per filled value; values that differ only in case or outer blanks share it, as the
    // database's comparison does, and it shows the first row's spelling.
    struct Group {
        QString shown;
        QVector<int> rows;
    };
    QVector<Group> groups;
    QHash<QString, int> groupOf; // folded value -> index into groups
    QStringList order;
    for (int r : rows) {
        QString value = modMain::BlankFiller(ValueOf(m_rows.at(r), lv.letter), lv.kind);
        QString folded = value.toCaseFolded();
        const auto found = groupOf.constFind(folded);
        if (found != groupOf.cend()) {
            groups[*found].rows.append(r);
            continue;
        }
        groupOf.insert(folded, int(groups.size()));
        order << std::move(folded);
        groups.append({std::move(value), {r}});
    }
    const auto groupBy = [&](const QString &folded) -> const Group & { return groups.at(groupOf.value(folded)); };
    std::sort(order.begin(), order.end());
    if (lv.letter == u'M')
        std::sort(order.begin(), order.end(), [&](const QString &a, const QString &b) {
            return MonthBefore(groupBy(a).shown, groupBy(b).shown);
        });
    for (const QString &folded : std::as_const(order)) {
        const Group &group = groupBy(folded);
        const int node = AddNode(parent, id + group.shown, lv.letter, group.shown, 0);
        const QString childId = LogKinds::IdOf(m_nodes.at(node).key);
        if (lv.letter == u'M')
            AddTypeFolders(node, childId, group.rows);
        else
            AddChildren(node, childId, group.rows, level + 1);
    }
}

void LogTree::AddTypeFolders(int month, const QString &id, const QVector<int> &rows)
{
    QVarLengthArray<qint32, 16> held;
    for (int r : rows)
        if (!held.contains(m_rows.at(r).types))
            held.append(m_rows.at(r).types);
    const std::span<const LogKindRegistry::LogKind> kinds = LogKindRegistry::All();
    for (size_t k = 0; k < kinds.size(); ++k) {
        const LogKinds::Row *row = LogKinds::Find(kinds[k].type);
        if (row && row->onlyWithModelSwitch && !m_grouping.powerEvents)
            continue;
        if (held.contains(kinds[k].type))
            AddNode(month, id, kinds[k].folderLetter, m_typeCaptions.at(qsizetype(k)), kinds[k].type);
    }
}

NodeCondition LogTree::Condition(int index) const
{
    NodeCondition c;
    QStringList terms;
    for (int i = index; i > 0; i = m_nodes.at(i).parent) {
        const Node &n = m_nodes.at(i);
        if (LogKinds::IsTypeLetter(n.letter)) {
            terms << QStringLiteral("Types = ?");
            c.values << n.type;
            continue;
        }
        const QString column = ColumnOf(n.letter);
        const qint16 kind = n.letter == u'S'   ? modMain::SerialNoKind
                            : n.letter == u'T' ? modMain::StationIDKind
                            : n.letter == u'U' ? modMain::UserIDKind
                                               : modMain::OtherIdentityKind;
        if (n.text == modMain::BlankFiller(QString(), kind)) {
            // The filler stands for itself and for an empty or missing value.
            terms << QStringLiteral("COALESCE(TRIM(%1), '') IN ('', ?)").arg(column);
        } else {
            terms << QStringLiteral("TRIM(%1) = ? COLLATE NOCASE").arg(column);
        }
        c.values << n.text;
    }
    c.sql = terms.join(QStringLiteral(" And "));
    return c;
}
