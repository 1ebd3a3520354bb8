#pragma once

#include "core/DatabaseSchema.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Db;

// A part of a Where clause over Log_Head with its values bound ("?" in order); empty for the root.
struct NodeCondition {
    QString sql;
    QVariantList values;
    bool IsEmpty() const { return sql.isEmpty(); }
    // "Where <sql>" or nothing, for appending to a statement.
    QString WhereClause() const { return sql.isEmpty() ? QString() : QStringLiteral(" Where ") + sql; }
};

// The Data page's folders of the stored logs: the root, up to three identity levels (serial number,
// station, user, as the grouping boxes ask), the month folders and under each month one folder per
// log kind it holds. Built in one pass over Log_Head; each node's condition selects exactly the rows
// under it, with the values bound.
class LogTree
{
  public:
    struct Grouping {
        bool serialNo = false;
        bool stationId = false;
        bool userId = false;
        bool powerEvents = false; // the -3500 switch: power-event folders are offered
    };

    struct Node {
        QString key;   // "<id> <letter>", unique in the tree
        QString text;  // the filled value, or the kind's caption for a type folder
        QChar letter;  // # S T U M or a type-folder letter
        int parent = -1;
        QVector<int> children;
        qint32 type = 0; // type folders: the Types value
    };

    // Rebuilds from the database; false (the tree then holds the root alone) when Log_Head cannot be read.
    bool Build(Db &db, const Grouping &grouping, QString *error = nullptr);
    // Rebuilds from rows in memory: serial number, station, user, month and Types of each log.
    struct Row {
        QString serialNo, stationId, userId, folderId;
        qint32 types = 0;
    };
    void Build(const QVector<Row> &rows, const Grouping &grouping);

    // Nodes in creation order: every parent before its children, the root first (index 0).
    int Count() const { return m_nodes.size(); }
    const Node &At(int index) const { return m_nodes.at(index); }
    // Index of the node with this key; -1 when the tree has none.
    int Find(const QString &key) const { return m_byKey.value(key, -1); }

    // The condition of the rows under a node: its own term, then its parent's, up to the first level.
    NodeCondition Condition(int index) const;

  private:
    struct Level {
        QChar letter;
        qint16 kind; // BlankFiller kind
        // Each row's value as a number, one per folded value (case and outer blanks aside), and each
        // number's folded text: a folder's rows are gathered by number, not by hashing texts again at
        // every folder.
        QVector<int> valueOfRow;
        QStringList folded;
        QVector<int> groupOfValue; // scratch while a folder's children are gathered; -1 between
    };
    void NumberValues(Level &level) const;
    void BuildFrom(QVector<Row> rows, const Grouping &grouping);
    // `childId` (optional) gets the id its children's ids extend.
    int AddNode(int parent, const QString &id, QChar letter, const QString &text, qint32 type,
                QString *childId = nullptr);
    void AddChildren(int parent, const QString &id, const QVector<int> &rows, int level);
    void AddTypeFolders(int month, const QString &id, const QVector<int> &rows);

    QVector<Row> m_rows;
    QVector<Level> m_levels;
    Grouping m_grouping;
    QStringList m_typeCaptions; // in the order of LogKindRegistry::All()
    QVector<Node> m_nodes;
    QHash<QString, int> m_byKey;
};

// Nodes and rows move as bytes when their arrays grow: every member is relocatable.
Q_DECLARE_TYPEINFO(LogTree::Node, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(LogTree::Row, Q_RELOCATABLE_TYPE);
