#pragma once

#include "widgets/PageFrame.h"
#include "navigator/LogListModel.h"
#include "navigator/LogTreeModel.h"

#include <array>

class DataPageHost;
class LastExportPath;
class Db;
class Grid;
class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QPushButton;
class QTreeView;
class UserPrompts;

// Page 2 of the main window: the stored logs as a tree by serial number, station, user, month and
// kind (tvwLog), the list of the chosen folder (lvwLog), the preview of an entry (vfgLog), the list
// export, the deletion behind the password, and "View Data". The main window owns the page, serves it
// through DataPageHost and hands it the prompts and the last export path shared with the Log Browse
// page.
class DataPage : public PageFrame
{
    Q_OBJECT
  public:
    explicit DataPage(QWidget *parent = nullptr);

    // Once, before the page is used; until then the commands do nothing.
    void Attach(DataPageHost &host, UserPrompts &prompts, LastExportPath &lastExport);
    // The owner is going away: the commands do nothing from here on.
    void Detach() { m_host = nullptr; }

    QTreeView *tvwLog = nullptr;         // tree of the stored logs
    QGroupBox *fraLog = nullptr;         // grouping frame below the tree
    QFrame *fraLogCenter = nullptr;      // holds the grouping boxes, centred in fraLog
    std::array<QCheckBox *, 3> chkLog{}; // group by serial number, station ID, user ID
    QTreeView *lvwLog = nullptr;         // list of the selected node
    Grid *vfgLog = nullptr;              // preview of the selected entry
    QPushButton *cmdDetail = nullptr;    // "View Data": opens the Log Browse page
    QPushButton *cmdLogInst = nullptr;   // never shown
    QPushButton *cmdListCSV = nullptr;   // list export
    QCheckBox *chkRawData = nullptr;     // raw-data export, debug mode only
    QMenu *mnuDeletes = nullptr;         // popup of a right click
    QAction *mnuDelete = nullptr;        // "Delete"

    // The log selected on the page (0 none), the key of the last press with a button other than the
    // right one, the key the deletion menu acts on, and the first gas's reading of the previewed
    // alarm trend at its alarm moment (entry 1 is never set).
    qint32 SelectedDataType = 0;
    qint32 SelectedSeqNo = 0;
    QString LastMouseDownKey;
    QString DeleteTag;
    std::array<float, 2> PeakValue{};

    const LogTree &Tree() const { return m_treeModel.Tree(); }
    const LogList &List() const { return m_listModel.List(); }
    // The key of the tree's selected node and of the list's selected entry ("" for none).
    QString SelectedNodeKey() const;
    QString SelectedEntryKey() const;
    // Selects the tree node with this key (expanding its parents); false when the tree has none.
    bool SelectNode(const QString &key);

    // Rebuilds the tree when the stored logs changed, then repaints it.
    void BuildLogTree();
    void RefreshLogPage();
    void ShowLogList(const QString &key);
    void ShowLogPreview(const QString &key);

    void chkLog_Click(int index);
    void tvwLog_NodeClick(const QString &key);
    // button: 1 left, 2 right; key of the node under the pointer ("" for none).
    void tvwLog_MouseDown(int button, const QString &key);
    void lvwLog_ColumnClick();
    void lvwLog_ItemClick(const QString &key);
    void lvwLog_MouseDown(int button, const QString &key);
    void lvwLog_DblClick();
    void cmdListCSV_Click();
    void mnuDelete_Click();
    void cmdDetail_Click();
    void cmdLogInst_Click();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool SequenceRunning() const;
    // The store as the page reads it; OpenDatabase says a failure.
    bool OpenStore(Db &db);
    bool OpenDatabase(Db &db);
    // held: the store was held by another program.
    void ReportFailure(int textId, const QString &detail, int titleId, bool held = false);
    void SetViewButtons(bool enabled);
    void SelectEntry(int row);
    void ClearSelection();
    void ForgetDeletedLogs(Db &db);
    void DeleteAll();
    void DeleteFolder(const QString &key);
    void DeleteLog(const QString &key);
    // A log key whose number is beyond 32 bits (stored by another program or a damaged store) is
    // refused with a message; true when refused.
    bool RefuseOutOfRangeKey(const QString &key);
    bool Confirm(int textId, int titleId, const QString &arg = QString());
    void SetListColumnWidths();
    void TreeCurrentChanged(const QModelIndex &index);
    void ListCurrentChanged(const QModelIndex &index);

    DataPageHost *m_host = nullptr;
    UserPrompts *m_prompts = nullptr;
    LastExportPath *m_lastExport = nullptr;
    LogTreeModel m_treeModel;
    LogListModel m_listModel;
    QString m_previewKey;
    bool m_building = false;
    bool m_movingCurrent = false;     // the page itself moves a current index
    bool m_pressing = false;          // a mouse button is down over the tree or the list
    bool m_pressMovedCurrent = false; // the last press moved the current index: its click is handled
};
