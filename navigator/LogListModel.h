#pragma once

#include "navigator/LogList.h"

#include <QAbstractTableModel>

// The page's list (report view): columns and entries of a LogList, each entry with its kind's icon.
class LogListModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    explicit LogListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    LogList &List() { return m_list; }
    const LogList &List() const { return m_list; }
    // Call around every change of the list.
    void BeginChange() { beginResetModel(); }
    void EndChange() { endResetModel(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    LogList m_list;
};
