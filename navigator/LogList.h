#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class Db;
class LogTree;

// What the Data page's list shows for one node: its child folders (folder layout, three columns) or
// the stored logs of a type folder (log layout, seven columns), with the sort state of the list.
class LogList
{
  public:
    enum class Layout { None, Folder, Log };

    struct Entry {
        QString key;       // the child node's key, or "<SeqNo> <entry letter>" for a log
        QString text;      // column 1
        QStringList cells; // columns 2 to the last (as many as the layout has)
        QString icon;      // image key of the small icon
    };

    // What a listing did, which decides what the page does next.
    enum class Outcome {
        Unchanged,     // the key names no folder: the list is as it was
        EmptyFolder,   // a folder without children: emptied, nothing else
        Folders,       // child folders listed
        NoLogs,        // a type folder without rows: emptied, the two-row preview, selection kept
        AllPassedOver, // every row of a type folder was passed over: the two-row preview, selection cleared
        Logs,          // logs listed
    };

    Layout CurrentLayout() const { return m_layout; }
    const QStringList &Captions() const { return m_captions; }
    int Count() const { return m_entries.size(); }
    // Entries in the order shown (the sort applied).
    const Entry &At(int index) const { return m_entries.at(index); }
    int IndexOf(const QString &key) const;

    bool Sorted() const { return m_sorted; }
    bool Descending() const { return m_descending; }

    // Fills the list for a node key: the tree's children of a group folder, the logs of a type folder.
    Outcome Show(Db &db, const LogTree &tree, const QString &key);
    // A header click: sorting on (ascending) when off, else the direction flips. Any column.
    void ColumnClick();
    // Removes the entry with this key; false when the list has none.
    bool Remove(const QString &key);
    // Empties the list (entries and columns).
    void Clear();

  private:
    void StartLayout(Layout layout);
    void ListFolders(const LogTree &tree, int node);
    Outcome ListLogs(Db &db, const LogTree &tree, int node, QChar letter);
    void ApplySort();

    Layout m_layout = Layout::None;
    QStringList m_captions;
    QVector<Entry> m_entries;
    bool m_sorted = false;
    bool m_descending = false;
};
