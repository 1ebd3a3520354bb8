#pragma once

#include "navigator/LogTree.h"

#include <QAbstractItemModel>

// The folder tree of the stored logs for the page's tree view. Node n of the LogTree is the item with
// internal id n; the root is the one top-level item.
class LogTreeModel : public QAbstractItemModel
{
    Q_OBJECT
  public:
    explicit LogTreeModel(QObject *parent = nullptr) : QAbstractItemModel(parent) {}

    const LogTree &Tree() const { return m_tree; }
    // Replaces the whole tree.
    void Reset(const LogTree &tree);

    QModelIndex IndexOfNode(int node) const;
    int NodeOf(const QModelIndex &index) const { return index.isValid() ? int(index.internalId()) : -1; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

  private:
    LogTree m_tree;
};
