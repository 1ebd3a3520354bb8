/*
 * Exposes a LogList to Qt views as a flat table. Row and column counts come from the list's
 * entries and captions, column 0 shows an entry's text with its kind's icon, the later columns
 * show its cells, and the header shows the captions.
 */
#include "navigator/LogListModel.h"

#include "navigator/KindIcons.h"

int LogListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.Count();
}

int LogListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.Captions().size());
}

QVariant LogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.Count())
        return QVariant();
    const LogList::Entry &e = m_list.At(index.row());
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? e.text : e.cells.value(index.column() - 1);
    if (role == Qt::DecorationRole && index.column() == 0)
        return KindIcons::Icon(e.icon);
    return QVariant();
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_list.Captions().value(section);
    return QVariant();
}
