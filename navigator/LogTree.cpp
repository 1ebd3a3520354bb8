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
    // in case or outer blanks still come apart here and meet in the tree. Each combination is taken in
    // the order of its first log, so a folder shows the spelling of the first log as before; that order
    // is sorted here, as a second sort in the store would cost as much again as the grouping.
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
    selected << grouped.mid(grouped.size() - 2) << QStringLiteral("Min(rowid)");
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select %1 From Log_Head Group By %2")
                                          .arg(selected.join(QStringLiteral(", ")), grouped.join(QStringLiteral(", "))));
    if (!rs.IsOpen() && error)
        *error = rs.Error();
    // Columns in the order selected: serial number, station, user, month, kind, first log.
    std::vector<std::pair<qint64, qsizetype>> firstLogs;
    QVector<Row> read;
    read.reserve(rs.RecordCount());
    firstLogs.reserve(size_t(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        firstLogs.emplace_back(rs.IntAt(5), read.size());
        read.append({rs.TextAt(0), rs.TextAt(1), rs.TextAt(2), rs.TextAt(3), qint32(rs.IntAt(4, -1))});
    }
    std::sort(firstLogs.begin(), firstLogs.end());
    QVector<Row> rows;
    rows.reserve(read.size());
    for (const auto &[first, at] : firstLogs)
        rows.append(std::move(read[at]));
    BuildFrom(std::move(rows), grouping);
    return rs.IsOpen();
}

void LogTree::Build(const QVector<Row> &rows, const Grouping &grouping)
{
    BuildFrom(rows, grouping);
}

void LogTree::BuildFrom(QVector<Row> rows, const Grouping &grouping)
{
    m_rows = std::move(rows);
    m_grouping = grouping;
    m_nodes.clear();
    m_byKey.clear();
    m_levels.clear();
    const auto addLevel = [this](QChar letter, qint16 kind) {
        Level level;
        level.letter = letter;
        level.kind = kind;
        NumberValues(level);
        m_levels.append(std::move(level));
    };
    if (grouping.serialNo)
        addLevel(u'S', modMain::SerialNoKind);
    if (grouping.stationId)
        addLevel(u'T', modMain::StationIDKind);
    if (grouping.userId)
        addLevel(u'U', modMain::UserIDKind);
    addLevel(u'M', modMain::OtherIdentityKind);

    // Each kind's caption once, not once per month folder.
    m_typeCaptions.clear();
    for (const LogKindRegistry::LogKind &kind : LogKindRegistry::All())
        m_typeCaptions << modMain::LoadMessage(kind.captionId);

    // The folders number about as many as the combinations read (each adds a month's type folder, most
    // share their other folders), so the arrays start at that size instead of growing one by one.
    m_nodes.reserve(m_rows.size() + 1);
    m_byKey.reserve(m_rows.size() + 1);
    AddNode(-1, QStringLiteral("0"), u'#', modMain::LoadMessage(5107), 0);
    QVector<int> all(m_rows.size());
    std::iota(all.begin(), all.end(), 0);
    AddChildren(0, QString(), all, 0);
    m_rows.clear();
}

int LogTree::AddNode(int parent, const QString &id, QChar letter, const QString &text, qint32 type,
                     QString *childId)
{
    // Ids join the values of the path without a separator, so two paths can meet ("AB" + "CD" and
    // "ABC" + "D"); a later node then gets a numbered id of its own, which its children's ids extend.
    const auto keyOf = [letter](const QString &nodeId) {
        QString key;
        key.reserve(nodeId.size() + 2);
        key.append(nodeId).append(u' ').append(letter);
        return key;
    };
    QString key = keyOf(id);
    QString ownId = id;
    for (int n = 2; m_byKey.contains(key); ++n) {
        ownId = id + u'~' + QString::number(n);
        key = keyOf(ownId);
    }
    const int index = m_nodes.size();
    m_byKey.insert(key, index);
    m_nodes.append(Node{std::move(key), text, letter, parent, {}, type});
    if (parent >= 0)
        m_nodes[parent].children.append(index);
    if (childId)
        *childId = std::move(ownId);
    return index;
}

void LogTree::NumberValues(Level &level) const
{
    // Most rows repeat a spelling already seen: only a new spelling is filled and folded.
    QHash<QString, int> bySpelling;
    QHash<QString, int> byFolded;
    level.valueOfRow.resize(m_rows.size());
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const QString &spelling = ValueOf(m_rows.at(r), level.letter);
        auto found = bySpelling.constFind(spelling);
        if (found == bySpelling.cend()) {
            QString folded = modMain::BlankFiller(spelling, level.kind).toCaseFolded();
            auto same = byFolded.constFind(folded);
            if (same == byFolded.cend()) {
                same = byFolded.insert(folded, int(level.folded.size()));
                level.folded << std::move(folded);
            }
            found = bySpelling.insert(spelling, *same);
        }
        level.valueOfRow[r] = *found;
    }
    level.groupOfValue.fill(-1, level.folded.size());
}

void LogTree::AddChildren(int parent, const QString &id, const QVector<int> &rows, int level)
{
    Level &lv = m_levels[level];
    // One folder per filled value; values that differ only in case or outer blanks share it, as the
    // database's comparison does, and it shows the first row's spelling.
    struct Group {
        int value;
        QString shown;
        QVector<int> rows;
    };
    QVector<Group> groups;
    for (int r : rows) {
        const int value = lv.valueOfRow.at(r);
        int &group = lv.groupOfValue[value];
        if (group < 0) {
            group = int(groups.size());
            groups.append({value, modMain::BlankFiller(ValueOf(m_rows.at(r), lv.letter), lv.kind), {}});
        }
        groups[group].rows.append(r);
    }
    for (const Group &group : std::as_const(groups))
        lv.groupOfValue[group.value] = -1;
    std::sort(groups.begin(), groups.end(),
              [&lv](const Group &a, const Group &b) { return lv.folded.at(a.value) < lv.folded.at(b.value); });
    if (lv.letter == u'M')
        std::sort(groups.begin(), groups.end(),
                  [](const Group &a, const Group &b) { return MonthBefore(a.shown, b.shown); });
    if (parent >= 0)
        m_nodes[parent].children.reserve(groups.size());
    for (const Group &group : std::as_const(groups)) {
        QString childId;
        const int node = AddNode(parent, id + group.shown, lv.letter, group.shown, 0, &childId);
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
