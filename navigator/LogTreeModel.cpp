/*
 * Exposes a LogTree as a one-column Qt item model whose internal id for each index is the node
 * number, so data(), index() and parent() read m_tree directly without extra bookkeeping. Node 0
 * is the only top-level row. index() steps down through a parent's children list by row. parent()
 * steps up through the node's parent field via IndexOfNode. Reset swaps the whole tree inside a
 * model reset, so views drop every index they hold.
 */
#include "navigator/LogTreeModel.h"

#include "navigator/KindIcons.h"

void LogTreeModel::Reset(const LogTree &tree)
{
    // Views are told before m_tree changes, because each existing index's internal id names a node
    // of the old tree.
    beginResetModel();
    m_tree = tree;
    endResetModel();
}

QModelIndex LogTreeModel::IndexOfNode(int node) const
{
    if (node < 0 || node >= m_tree.Count())
        return QModelIndex();
    const int parent = m_tree.At(node).parent;
    // A node with no parent is the root and always row 0. Any other node takes its position in its
    // parent's children; for example, children {4, 7, 9} give node 7 row 1.
    const int row = parent < 0 ? 0 : int(m_tree.At(parent).children.indexOf(node));
    return createIndex(row, 0, quintptr(node));
}

QModelIndex LogTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row == 0 && m_tree.Count() > 0 ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const QVector<int> &children = m_tree.At(NodeOf(parent)).children;
    return row < children.size() ? createIndex(row, 0, quintptr(children.at(row))) : QModelIndex();
}

QModelIndex LogTreeModel::parent(const QModelIndex &child) const
{
    const int node = NodeOf(child);
    return node < 0 ? QModelIndex() : IndexOfNode(m_tree.At(node).parent);
}

int LogTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_tree.Count() > 0 ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    return m_tree.At(NodeOf(parent)).children.size();
}

int LogTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant LogTreeModel::data(const QModelIndex &index, int role) const
{
    const int node = NodeOf(index);
    if (node < 0)
        return QVariant();
    const LogTree::Node &n = m_tree.At(node);
    if (role == Qt::DisplayRole)
        return n.text;
    if (role == Qt::DecorationRole) {
        // The root gets its own icon, and every other node shares the folder icon below.
        if (node == 0)
            return KindIcons::Icon(QStringLiteral("VQ3500"));
        // Closed folder, open when selected.
        static const QIcon folder = [] {
            QIcon icon = KindIcons::Icon(QStringLiteral("CloseFolder"));
            icon.addPixmap(KindIcons::Icon(QStringLiteral("OpenFolder")).pixmap(16), QIcon::Selected);
            return icon;
        }();
        return folder;
    }
    return QVariant();
}
