/*
 * Drives the stored-log browser: a tree of folders built from the store by the three grouping
 * boxes, the list of the chosen node's entries, and a grid preview of the chosen entry, plus list
 * export, opening a log through the host and deletion behind a password. A tree node goes to
 * ShowLogList, the first entry goes to ShowLogPreview, and SelectedDataType/SelectedSeqNo are set;
 * cmdDetail and cmdLogInst read that pair. Presses come through the viewport event filter, while
 * current-index changes and clicks reach the same handlers. m_movingCurrent, m_building,
 * m_pressing and m_pressMovedCurrent keep page-driven moves unhandled and each user move handled
 * once. Every action opens its own Db for as long as it runs.
 */
#include "navigator/DataPage.h"

#include "core/Db.h"
#include "core/FileSave.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProgramSwitches.h"
#include "core/Settings.h"
#include "core/SharedHelpers.h"
#include "core/Twips.h"
#include "grid/ColumnFit.h"
#include "grid/Grid.h"
#include "navigator/DataPageHost.h"
#include "navigator/ListExport.h"
#include "navigator/LogDeletion.h"
#include "navigator/LogKinds.h"
#include "navigator/LogPreview.h"
#include "navigator/frmPassword.h"
#include "widgets/LastExportPath.h"
#include "widgets/UserPrompts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeView>

#include <utility>

namespace
{
// Message ids for LoadMessage: the out-of-range key warning, the advice added when another program
// holds the store, and the deletion title and notice.
constexpr int OutOfRangeTitle = 9740;
constexpr int OutOfRangeText = 9741;
constexpr int StoreHeldAdvice = 9357;
constexpr int DeleteTitle = 9353;
constexpr int DeleteAfterDownload = 9954;

using modMain::LoadMessage;

// What the confirmation of one log's deletion calls it: its list entry's text, or, for a log without a
// name, its kind and date, so that the user knows which log goes.
QString DeletionSubject(const LogList::Entry &entry, const LogKindRegistry::LogKind &kind)
{
    // An entry with its own text is named by it; only an unnamed entry falls back to the kind's
    // caption.
    if (!entry.text.isEmpty())
        return entry.text;
    const QString caption = LoadMessage(kind.captionId);
    const QString date = entry.cells.value(3); // the list's Date/Time column
    // Without a date the caption stands alone; with one, caption and date are formatted together
    // through message 9861.
    return date.isEmpty() ? caption : LoadMessage(9861, caption, date);
}

// The files a deletion could not remove: how many, the first with their reasons, in a box that fits.
void TellDeletionFilesLeft(UserPrompts *prompts, QWidget *window, const LogDeletion::Outcome &out)
{
    // Nothing is said when no prompts are attached or when both lists of files left are empty; the
    // title is the same message as DeleteTitle.
    if (prompts && (!out.filesLeft.isEmpty() || !out.earlierFilesLeft.isEmpty()))
        prompts->Tell(window, LoadMessage(9353),
                      LogDeletion::FilesLeftText(out.filesLeft, out.earlierFilesLeft), QMessageBox::Critical);
}

} // namespace

// Keeps raw pointers only, so the caller keeps all three objects alive; Detach clears only the
// host.
void DataPage::Attach(DataPageHost &host, UserPrompts &prompts, LastExportPath &lastExport)
{
    m_host = &host;
    m_prompts = &prompts;
    m_lastExport = &lastExport;
}

DataPage::DataPage(QWidget *parent) : PageFrame(2, parent)
{
    tvwLog = Make<QTreeView>(this, QStringLiteral("tvwLog"), {120, 240, 3600, 6600});
    tvwLog->setHeaderHidden(true);
    tvwLog->setModel(&m_treeModel);
    tvwLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // 100 twips of indentation per level, but never under 12 pixels, so nested folders stay apart
    // on screens where the conversion comes out small.
    tvwLog->setIndentation(qMax(12, Twips::toScreenPixelsX(100)));
    fraLog = Make<QGroupBox>(this, QStringLiteral("fraLog"), {120, 6840, 3600, 1860});
    fraLogCenter = Make<QFrame>(fraLog, QStringLiteral("fraLogCenter"), {0, 0, 2655, 975});
    for (int i = 0; i < 3; ++i) {
        // Three boxes stacked 300 apart (tops 60, 360 and 660). chkLog_Click ignores the index it
        // gets and regroups from all three boxes.
        chkLog[i] = Make<QCheckBox>(fraLogCenter, N("chkLog", i), {120, 60.0 + i * 300, 2415, 252});
        connect(chkLog[i], &QCheckBox::toggled, this, [this, i] { chkLog_Click(i); });
    }

    // A QTreeView used as a flat list: no root decoration, and whole rows are selected.
    lvwLog = Make<QTreeView>(this, QStringLiteral("lvwLog"), {3840, 240, 6360, 3700});
    lvwLog->setRootIsDecorated(false);
    lvwLog->setModel(&m_listModel);
    lvwLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No stretching, so SetListColumnWidths alone decides every width; header clicks go to
    // lvwLog_ColumnClick.
    lvwLog->header()->setStretchLastSection(false);
    lvwLog->header()->setSectionsClickable(true);
    vfgLog = Make<Grid>(this, QStringLiteral("vfgLog"), {3840, 4060, 6360, 3700});

    cmdDetail = Make<QPushButton>(this, QStringLiteral("cmdDetail"), {4800, 8000, 1900, 500});
    // The view buttons stay disabled until a preview turns them on through SetViewButtons.
    cmdDetail->setEnabled(false);
    // Hidden, yet SetViewButtons still enables and disables it together with cmdDetail.
    cmdLogInst = Make<QPushButton>(this, QStringLiteral("cmdLogInst"), {0, 8000, 1900, 500});
    cmdLogInst->hide();
    cmdLogInst->setEnabled(false);
    cmdListCSV = Make<QPushButton>(this, QStringLiteral("cmdListCSV"), {6880, 8000, 1900, 500});
    cmdListCSV->setEnabled(false);
    chkRawData = Make<QCheckBox>(this, QStringLiteral("chkRawData"), {6800, 8000, 1215, 465});
    chkRawData->setText(QStringLiteral("Export Raw Data"));

    // The right-click menu has one action; eventFilter shows it only when the press lands on a
    // node or an entry.
    mnuDeletes = new QMenu(this);
    mnuDeletes->setObjectName(QStringLiteral("mnuDeletes"));
    mnuDelete = mnuDeletes->addAction(QStringLiteral("Delete"));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    connect(mnuDelete, &QAction::triggered, this, &DataPage::mnuDelete_Click);

    // The current node and entry are what the page shows and opens, however the user reached them:
    // a press, the arrow keys, Home/End, Page Up/Down or typing move the current index. A click on the
    // index that is already current moves nothing and is handled as a click.
    connect(tvwLog->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { TreeCurrentChanged(index); });
    connect(lvwLog->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { ListCurrentChanged(index); });
    // std::exchange reads and resets the flag in one step: a click whose press already moved the
    // current index is skipped once, and the next click is handled again.
    connect(tvwLog, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        const int node = m_treeModel.NodeOf(index);
        if (node >= 0 && !std::exchange(m_pressMovedCurrent, false))
            tvwLog_NodeClick(Tree().At(node).key);
    });
    connect(lvwLog, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        // The row is checked against List().Count() before the list is indexed.
        if (index.isValid() && index.row() < List().Count() && !std::exchange(m_pressMovedCurrent, false))
            lvwLog_ItemClick(List().At(index.row()).key);
    });
    connect(lvwLog->header(), &QHeaderView::sectionClicked, this, [this] { lvwLog_ColumnClick(); });
    connect(cmdDetail, &QPushButton::clicked, this, &DataPage::cmdDetail_Click);
    connect(cmdLogInst, &QPushButton::clicked, this, &DataPage::cmdLogInst_Click);
    connect(cmdListCSV, &QPushButton::clicked, this, &DataPage::cmdListCSV_Click);
    // Filters on the viewports see each press before the view acts on it.
    tvwLog->viewport()->installEventFilter(this);
    lvwLog->viewport()->installEventFilter(this);
}

bool DataPage::eventFilter(QObject *watched, QEvent *event)
{
    const bool tree = watched == tvwLog->viewport();
    const bool list = watched == lvwLog->viewport();
    // A release clears m_pressing before the view emits clicked, so a current change caused by
    // anything but a press is not mistaken for one.
    if ((tree || list) && event->type() == QEvent::MouseButtonRelease)
        m_pressing = false; // the view raises its click after this
    // Other events, and any event on other objects, pass through unchanged.
    if ((!tree && !list) ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
        return PageFrame::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A double click on the list is consumed, so the view never acts on it.
    if (list && event->type() == QEvent::MouseButtonDblClick) {
        lvwLog_DblClick();
        return true;
    }
    // Each press starts clear. If the view then moves the current index during this press, the
    // current-changed handler copies m_pressing (true) into m_pressMovedCurrent, and the click
    // that follows is skipped.
    m_pressMovedCurrent = false;
    m_pressing = true;
    // Every button but the right one counts as 1, the middle one included.
    const int button = mouse->button() == Qt::RightButton ? 2 : 1;
    QString key;
    if (tree) {
        const int node = m_treeModel.NodeOf(tvwLog->indexAt(mouse->position().toPoint()));
        // A press on empty space gives an empty key, which the mouse-down handlers ignore.
        key = node >= 0 ? Tree().At(node).key : QString();
        tvwLog_MouseDown(button, key);
    } else {
        const QModelIndex index = lvwLog->indexAt(mouse->position().toPoint());
        key = index.isValid() ? List().At(index.row()).key : QString();
        lvwLog_MouseDown(button, key);
    }
    // By this point the right press has already selected and previewed through the mouse-down
    // handler. Returning true keeps the view from moving the current index or raising a click.
    if (button == 2) {
        if (!key.isEmpty() && m_prompts)
            m_prompts->PopUpMenu(*mnuDeletes, mouse->globalPosition().toPoint());
        return true; // the right press selects by itself, raises no click and leaves empty space alone
    }
    // A left press is passed on, so the view moves the current index and later emits clicked.
    return PageFrame::eventFilter(watched, event);
}

// ---- Helpers ----------------------------------------------------------------------------------------

bool DataPage::SequenceRunning() const
{
    // False while no host is attached.
    return m_host && m_host->SequenceRunning();
}

// While a download sequence runs, the store is opened without SQLite's wait, which would hold the
// window's thread: a store another program holds is said at once, and the sequence's own wait goes on.
bool DataPage::OpenStore(Db &db)
{
    // A wait of 0 while a sequence runs; otherwise Db::BusyTimeoutMs.
    return db.Open(Globals::DatabasePath, SequenceRunning() ? 0 : Db::BusyTimeoutMs);
}

bool DataPage::OpenDatabase(Db &db)
{
    if (OpenStore(db))
        return true;
    // db.Busy() tells ReportFailure to add the advice for a store that another program holds.
    ReportFailure(9354, db.LastError(), 5101, db.Busy());
    return false;
}

// A store another program holds is said with what the user can do about it. While a download sequence
// runs, the box waits for no answer: the sequence goes on and ends whether or not anyone closes it.
void DataPage::ReportFailure(int textId, const QString &detail, int titleId, bool held)
{
    // Without prompts, failures pass silently.
    if (!m_prompts)
        return;
    QString text = LoadMessage(textId, detail);
    // The advice goes on its own CRLF-separated line below the detail.
    if (held)
        text += QStringLiteral("\r\n") + LoadMessage(StoreHeldAdvice);
    const UserPrompts::Box box{LoadMessage(titleId), text, QMessageBox::Critical};
    if (SequenceRunning())
        m_prompts->Notify(window(), box);
    else
        m_prompts->ShowBox(window(), box);
}

void DataPage::SetViewButtons(bool enabled)
{
    // Both view buttons always change together.
    cmdDetail->setEnabled(enabled);
    cmdLogInst->setEnabled(enabled);
}

QString DataPage::SelectedNodeKey() const
{
    // An index with no node (NodeOf below 0) gives an empty key.
    const int node = m_treeModel.NodeOf(tvwLog->currentIndex());
    return node >= 0 ? Tree().At(node).key : QString();
}

QString DataPage::SelectedEntryKey() const
{
    const QModelIndex index = lvwLog->currentIndex();
    // A current row past the list's end gives an empty key.
    return index.isValid() && index.row() < List().Count() ? List().At(index.row()).key : QString();
}

bool DataPage::SelectNode(const QString &key)
{
    // An unknown key gives an invalid index, and the method returns false without moving anything.
    const QModelIndex index = m_treeModel.IndexOfNode(Tree().Find(key));
    if (!index.isValid())
        return false;
    // The rollback restores the flag at scope end, so TreeCurrentChanged ignores this move and the
    // node is not listed and previewed a second time.
    const QScopedValueRollback<bool> quiet(m_movingCurrent, true);
    tvwLog->setCurrentIndex(index);
    tvwLog->scrollTo(index);
    return true;
}

void DataPage::SelectEntry(int row)
{
    const QScopedValueRollback<bool> quiet(m_movingCurrent, true);
    // A negative row, such as a miss from IndexOf, leaves the list with no current entry.
    if (row < 0)
        lvwLog->setCurrentIndex(QModelIndex());
    else
        lvwLog->setCurrentIndex(m_listModel.index(row, 0));
}

// The page moves the current index itself while it lists and selects; only the user's moves count.
void DataPage::TreeCurrentChanged(const QModelIndex &index)
{
    const int node = m_treeModel.NodeOf(index);
    // A model reset during BuildLogTree also moves the current index; that move must not list
    // anything.
    if (m_movingCurrent || m_building || node < 0)
        return;
    // True only when a press is under way, in which case the click that follows is skipped.
    m_pressMovedCurrent = m_pressing;
    tvwLog_NodeClick(Tree().At(node).key);
}

void DataPage::ListCurrentChanged(const QModelIndex &index)
{
    // Page-driven moves and rows beyond the list are ignored.
    if (m_movingCurrent || !index.isValid() || index.row() >= List().Count())
        return;
    m_pressMovedCurrent = m_pressing;
    lvwLog_ItemClick(List().At(index.row()).key);
}

void DataPage::SetListColumnWidths()
{
    // Fractions of the view's width per column, 3 for folders and 7 for logs. At a width of 600,
    // folder shares are 180, 150 and 264, a total of 594.
    static const QList<double> folder{0.3, 0.25, 0.44};
    static const QList<double> log{0.25, 0.16, 0.16, 0.15, 0.27, 0.2, 0.2};
    const QList<double> &fractions = List().CurrentLayout() == LogList::Layout::Log ? log : folder;
    // Only as many columns as both the fraction list and the model have.
    const int columns = qMin(int(fractions.size()), m_listModel.columnCount());
    QList<double> shares;
    QList<int> needs;
    double total = 0;
    const QAbstractItemView &view = *lvwLog; // the tree view keeps its column hint protected
    for (int c = 0; c < columns; ++c) {
        shares << fractions.at(c) * lvwLog->width();
        total += shares.last();
        // A column needs the larger of its content's and its header's size hint.
        needs << qMax(view.sizeHintForColumn(c), lvwLog->header()->sectionSizeHint(c));
    }
    // The list keeps the layout's total width and scrolls sideways; a column whose text would be cut
    // takes what the text needs and the others give up the room.
    const QList<int> widths = ColumnFit::Widths(shares, needs, qRound(total));
    for (int c = 0; c < columns; ++c)
        lvwLog->header()->resizeSection(c, widths.at(c));
}

// ---- Tree -------------------------------------------------------------------------------------------

void DataPage::BuildLogTree()
{
    // The guard keeps a rebuild from starting again inside another; without a host nothing is
    // built.
    if (m_building || !m_host)
        return;
    // When the host does not report the tree dirty, only a repaint happens.
    if (m_host->TreeDirty()) {
        m_building = true;
        LogTree tree;
        LogTree::Grouping grouping;
        // The grouping comes from the three boxes, plus the program's model switch for power
        // events.
        grouping.serialNo = chkLog[0]->isChecked();
        grouping.stationId = chkLog[1]->isChecked();
        grouping.userId = chkLog[2]->isChecked();
        grouping.powerEvents = ProgramSwitches::ModelSwitch();
        Db db;
        QString error;
        const bool opened = OpenDatabase(db);
        // OpenDatabase has already reported a failed open; only a failed build is reported here,
        // with the store-held flag.
        if (opened && !tree.Build(db, grouping, &error))
            ReportFailure(9354, error, 5101, db.Busy());
        if (!opened)
            tree.Build(QVector<LogTree::Row>{}, grouping);
        m_treeModel.Reset(tree);
        // Node 0 is the root and starts expanded.
        tvwLog->expand(m_treeModel.IndexOfNode(0));
        // The dirty flag stays set after a failed open, so the next call tries again.
        if (opened)
            m_host->setTreeDirty(false);
        m_building = false;
    }
    tvwLog->viewport()->update();
}

void DataPage::RefreshLogPage()
{
    // The three views repaint while the page is hidden, and the page's earlier visibility is then
    // restored unchanged.
    const bool hidden = isHidden();
    hide();
    tvwLog->repaint();
    lvwLog->repaint();
    vfgLog->repaint();
    setHidden(hidden);
}

void DataPage::chkLog_Click(int)
{
    if (Globals::DatabasePath.isEmpty() || !m_host)
        return;
    // The boxes stay disabled during the rebuild, and the tool buttons are disabled with their
    // earlier states kept, so no other command runs against a half-built tree.
    for (QCheckBox *box : chkLog)
        box->setEnabled(false);
    const QVector<bool> toolButtons = m_host->DisableToolButtons();
    // The tree is marked dirty so that BuildLogTree really rebuilds.
    m_host->setTreeDirty(true);
    BuildLogTree();
    // When the selected node is gone from the regrouped tree, the root is selected instead.
    if (SelectedNodeKey().isEmpty())
        SelectNode(LogKinds::RootKey);
    // The selected node is listed and previewed as if it had been clicked.
    tvwLog_NodeClick(SelectedNodeKey());
    for (QCheckBox *box : chkLog)
        box->setEnabled(true);
    // Each tool button gets back the state it had before the regrouping.
    m_host->RestoreToolButtons(toolButtons);
}

void DataPage::tvwLog_NodeClick(const QString &key)
{
    ShowLogList(key);
    if (List().Count() > 0) {
        const QString first = List().At(0).key;
        ShowLogPreview(first);
        const QChar letter = LogKinds::LetterOf(first);
        // Only keys with one of these letters make the first entry the selection; a key without a
        // letter is excluded.
        if (QStringLiteral("GaKHVWPQ").contains(letter) && !letter.isNull()) {
            SelectedDataType = LogKindRegistry::ByItemLetter(letter)->type;
            SelectedSeqNo = modMain::LeadingNumber(first).value_or(0);
        }
    }
    // Export is offered only when the list has entries.
    cmdListCSV->setEnabled(List().Count() > 0);
}

void DataPage::tvwLog_MouseDown(int button, const QString &key)
{
    // Presses on empty space do nothing.
    if (key.isEmpty())
        return;
    // A left press only records the key for lvwLog_DblClick.
    if (button != 2) {
        LastMouseDownKey = key;
        return;
    }
    // A right press selects and lists the node and records it as the menu's target.
    SelectNode(key);
    ShowLogList(key);
    DeleteTag = key;
}

// ---- List -------------------------------------------------------------------------------------------

void DataPage::ShowLogList(const QString &key)
{
    Db db;
    // When the store cannot be opened, the old list stays shown.
    if (!OpenDatabase(db))
        return;
    // BeginChange/EndChange bracket the list's change for the model's views.
    m_listModel.BeginChange();
    const LogList::Outcome outcome = m_listModel.List().Show(db, Tree(), key);
    m_listModel.EndChange();
    SetListColumnWidths();
    // Folders and Logs select the first row quietly and reset the selection; callers preview it.
    // AllPassedOver also resets and then shows the folder stub as NoLogs does. EmptyFolder and
    // Unchanged keep the preview and the selection.
    switch (outcome) {
    case LogList::Outcome::Folders:
    case LogList::Outcome::Logs:
        SelectEntry(0);
        SelectedDataType = 0;
        SelectedSeqNo = 0;
        break;
    case LogList::Outcome::AllPassedOver:
        SelectedDataType = 0;
        SelectedSeqNo = 0;
        [[fallthrough]];
    case LogList::Outcome::NoLogs:
        LogPreview::FolderStub().ApplyTextsTo(*vfgLog);
        m_previewKey.clear();
        SetViewButtons(false);
        break;
    case LogList::Outcome::EmptyFolder:
    case LogList::Outcome::Unchanged:
        break;
    }
    lvwLog->viewport()->update();
}

void DataPage::lvwLog_ColumnClick()
{
    // The selected entry is kept by key across the change; when IndexOf misses, no entry is
    // current.
    const QString current = SelectedEntryKey();
    m_listModel.BeginChange();
    m_listModel.List().ColumnClick();
    m_listModel.EndChange();
    SelectEntry(List().IndexOf(current));
}

void DataPage::lvwLog_ItemClick(const QString &key)
{
    ShowLogPreview(key);
    const LogKindRegistry::LogKind *kind = LogKindRegistry::ByItemLetter(LogKinds::LetterOf(key));
    // A key with no item kind, such as a folder, leaves the selection as the preview set it.
    if (kind) {
        SelectedDataType = kind->type;
        // A key without a leading number gives SeqNo 0.
        SelectedSeqNo = modMain::LeadingNumber(key).value_or(0);
    }
}

void DataPage::lvwLog_MouseDown(int button, const QString &key)
{
    // Presses on empty space do nothing.
    if (key.isEmpty())
        return;
    if (button != 2) {
        LastMouseDownKey = key;
        return;
    }
    // A right press previews the entry, selects it quietly and makes it the menu's target.
    ShowLogPreview(key);
    SelectEntry(List().IndexOf(key));
    DeleteTag = key;
}

void DataPage::lvwLog_DblClick()
{
    // The key of the last non-right press is the entry under the double click's first press.
    const QString key = LastMouseDownKey;
    if (key.isEmpty())
        return;
    const QChar letter = LogKinds::LetterOf(key);
    // A folder entry expands its parent in the tree, lists the folder and previews its first
    // entry.
    if (LogKinds::IsFolderLetter(letter)) {
        const int node = Tree().Find(key);
        if (node <= 0)
            return; // the root has no parent; a key the tree lost lists nothing
        tvwLog->expand(m_treeModel.IndexOfNode(Tree().At(node).parent));
        ShowLogList(key);
        if (List().Count() > 0)
            ShowLogPreview(List().At(0).key);
        return;
    }
    // A log opens only when both parts of the selection are set.
    if (SelectedDataType != 0 && SelectedSeqNo != 0)
        cmdDetail_Click();
}

// ---- Preview ----------------------------------------------------------------------------------------

bool DataPage::RefuseOutOfRangeKey(const QString &key)
{
    // Keys whose letter is not an item letter, and item keys whose number parses, pass. An empty
    // key passes as well.
    if (!LogKinds::IsItemLetter(LogKinds::LetterOf(key)) || modMain::LeadingNumber(key))
        return false;
    m_prompts->Tell(window(), LoadMessage(OutOfRangeTitle),
                    LoadMessage(OutOfRangeText, key.section(u' ', 0, 0)), QMessageBox::Warning);
    return true;
}

void DataPage::ShowLogPreview(const QString &key)
{
    // A refused key still becomes m_previewKey, with an empty grid and the view buttons off.
    if (RefuseOutOfRangeKey(key)) {
        SetViewButtons(false);
        vfgLog->Clear();
        m_previewKey = key;
        return;
    }
    SetViewButtons(true);
    Db db;
    // A failed open is not reported here; LogPreview::Show fails on the closed Db and reports it
    // through r.failure.
    OpenStore(db); // a database that cannot be opened is said by the preview's failure
    const LogPreview::Result r = LogPreview::Show(db, key);
    if (!r.failure.isEmpty())
        ReportFailure(9354, r.failure, 5101, db.Busy());
    // Only some results change the selection.
    if (r.setsSelection) {
        SelectedDataType = r.dataType;
        SelectedSeqNo = r.seqNo;
    }
    // Only the first PeakValue entry is ever set.
    if (r.peakValue)
        PeakValue[0] = *r.peakValue;
    r.table.ApplyTo(*vfgLog);
    // The result can turn off the buttons that were just turned on.
    if (!r.buttonsEnabled)
        SetViewButtons(false);
    m_previewKey = key;
    vfgLog->Refresh();
    // The host lays out again after the grid's content changes.
    if (m_host)
        m_host->LayOut();
}

// ---- Export -----------------------------------------------------------------------------------------

void DataPage::cmdListCSV_Click()
{
    if (!m_host)
        return;
    UserPrompts::FileDialog dialog;
    // The proposal comes from the last export path and the work folder.
    dialog.proposed = ListExport::ProposedPath(m_lastExport->Path(), Globals::WorkFolder);
    dialog.filter = modMain::DialogFilter(LoadMessage(5705));
    const QString path = m_prompts->SaveFile(window(), dialog).path;
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        // The progress indicator lives only in this block, so it is gone before any message box
        // appears.
        const ProgressScope progress(*m_prompts, window());
        written = ListExport::Write(path, List(), &error);
    }
    // Only a path that was written successfully is remembered for next time.
    if (written)
        m_lastExport->Remember(path);
    else
        m_prompts->Tell(window(), LoadMessage(9004), FileSave::FailureText(path, error),
                        QMessageBox::Critical);
}

// ---- Opening ----------------------------------------------------------------------------------------

void DataPage::cmdDetail_Click()
{
    if (!m_host)
        return;
    // An empty selection is not refused here and falls to the checks below.
    if (RefuseOutOfRangeKey(SelectedEntryKey()))
        return;
    if (SelectedDataType == 0) {
        m_prompts->Tell(window(), LoadMessage(5302), LoadMessage(5301));
        return;
    }
    // The selection may name a log that is gone (deleted meanwhile, or by another copy of the store).
    Db db;
    if (!OpenDatabase(db))
        return;
    const DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where SeqNo = ? And Types = ?"),
                                            {SelectedSeqNo, SelectedDataType});
    // A query that fails counts as a missing log and clears the selection.
    if (!rs.IsOpen() || rs.RecordCount() == 0) {
        m_prompts->Tell(window(), LoadMessage(5302), LoadMessage(9356));
        ClearSelection();
        return;
    }
    m_host->OpenLogDetail(SelectedDataType, SelectedSeqNo);
}

void DataPage::cmdLogInst_Click()
{
    if (!m_host)
        return;
    // A stored instrument is shown only for a selected entry that has a data type.
    if (!SelectedEntryKey().isEmpty() && SelectedDataType != 0)
        m_host->ShowStoredInstrument(SelectedSeqNo);
    else
        m_prompts->Tell(window(), LoadMessage(5360), LoadMessage(5359));
}

// ---- Deletion ---------------------------------------------------------------------------------------

bool DataPage::Confirm(int textId, int titleId, const QString &arg)
{
    return m_prompts->AskYesNo(window(), LoadMessage(titleId), LoadMessage(textId, arg));
}

void DataPage::mnuDelete_Click()
{
    if (!m_host)
        return;
    // A download that runs writes to the store and waits for nothing the user must answer: a deletion
    // waits for it to end rather than hold it under the password window and the question.
    if (SequenceRunning()) {
        m_prompts->Notify(window(), {LoadMessage(DeleteTitle), LoadMessage(DeleteAfterDownload),
                                     QMessageBox::Information});
        return;
    }
    // The key is taken once: a right click while the command runs does not change what it deletes.
    const QString key = DeleteTag;
    // The password is asked before the key is checked, so an empty target still asks for it.
    if (!frmPassword::Ask(*m_prompts, *m_host, this))
        return;
    if (key.isEmpty())
        return;
    const QChar letter = LogKinds::LetterOf(key);
    // '#' deletes everything; letters that are neither folder nor item letters do nothing.
    if (letter == u'#')
        DeleteAll();
    else if (LogKinds::IsFolderLetter(letter))
        DeleteFolder(key);
    else if (LogKinds::IsItemLetter(letter))
        DeleteLog(key);
}

void DataPage::DeleteAll()
{
    if (!Confirm(5317, 5318))
        return;
    Db db;
    if (!OpenDatabase(db))
        return;
    const LogDeletion::Outcome out = LogDeletion::DeleteAll(db);
    // This Db is closed before BuildLogTree and ShowLogList open their own.
    db.Close();
    // No store-held flag is passed, so the advice is never added for deletions.
    if (!out.stored) {
        ReportFailure(9351, out.error, 9353);
        return;
    }
    m_host->setTreeDirty(true);
    BuildLogTree();
    ShowLogList(LogKinds::RootKey);
    // ShowLogList(RootKey) resets the selection, and ClearSelection then also replaces the preview
    // with the empty placeholder.
    ClearSelection();
    TellDeletionFilesLeft(m_prompts, window(), out);
}

void DataPage::DeleteFolder(const QString &key)
{
    if (!Confirm(5339, 5340))
        return;
    // The node is looked up after the confirmation; a key no longer in the tree deletes nothing.
    const int node = Tree().Find(key);
    if (node < 0)
        return;
    Db db;
    if (!OpenDatabase(db))
        return;
    // The parent's position is taken before the rebuild; after it, the position is checked against
    // the new tree's size, and the root is listed when it falls outside.
    const int parent = Tree().At(node).parent;
    const LogDeletion::Outcome out = LogDeletion::DeleteFolder(db, Tree().Condition(node));
    if (!out.stored) {
        ReportFailure(9351, out.error, 9353);
        return;
    }
    m_host->setTreeDirty(true);
    BuildLogTree();
    if (parent >= 0 && parent < Tree().Count()) {
        const QString parentKey = Tree().At(parent).key;
        SelectNode(parentKey);
        ShowLogList(parentKey);
    } else {
        ShowLogList(LogKinds::RootKey);
    }
    // The still-open Db checks whether the selection and the preview name deleted logs.
    ForgetDeletedLogs(db);
    TellDeletionFilesLeft(m_prompts, window(), out);
}

void DataPage::DeleteLog(const QString &key)
{
    if (RefuseOutOfRangeKey(key))
        return;
    const LogKindRegistry::LogKind *kind = LogKindRegistry::ByItemLetter(LogKinds::LetterOf(key));
    const auto seqNo = modMain::LeadingNumber(key);
    if (!kind || !seqNo)
        return;
    // When the entry is not in the list, an empty Entry makes the question name the kind's caption
    // alone.
    const int entry = List().IndexOf(key);
    if (!Confirm(5327, 5328, DeletionSubject(entry >= 0 ? List().At(entry) : LogList::Entry(), *kind)))
        return;
    Db db;
    if (!OpenDatabase(db))
        return;
    const LogDeletion::Outcome out = LogDeletion::DeleteLog(db, kind->type, *seqNo);
    if (!out.stored) {
        ReportFailure(9351, out.error, 9353);
        return;
    }
    // Only the list loses the entry; the tree is not rebuilt, and the selected entry is kept by
    // key.
    const QString current = SelectedEntryKey();
    m_listModel.BeginChange();
    m_listModel.List().Remove(key);
    m_listModel.EndChange();
    SelectEntry(List().IndexOf(current));
    ForgetDeletedLogs(db);
    TellDeletionFilesLeft(m_prompts, window(), out);
}

// After a deletion nothing on the page may still name a log that is gone.
void DataPage::ForgetDeletedLogs(Db &db)
{
    // A query that fails counts as a log that is gone.
    const auto exists = [&db](qint32 seqNo) {
        const DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where SeqNo = ?"), {seqNo});
        return rs.IsOpen() && rs.RecordCount() > 0;
    };
    // A selection naming a deleted log clears everything, so the preview check is not needed.
    if (SelectedSeqNo != 0 && !exists(SelectedSeqNo)) {
        ClearSelection();
        return;
    }
    const QChar letter = LogKinds::LetterOf(m_previewKey);
    const auto previewed = modMain::LeadingNumber(m_previewKey);
    // Only item keys with a number are checked; a folder preview stays.
    if (LogKinds::IsItemLetter(letter) && previewed && !exists(*previewed))
        ClearSelection();
}

void DataPage::ClearSelection()
{
    SelectedDataType = 0;
    SelectedSeqNo = 0;
    // A 2x2 placeholder with one centred header row replaces the preview, and the selection and
    // view buttons go off with it.
    PreviewTable empty(2, 2);
    empty.SetRow(0, 0, false, {LoadMessage(5105), LoadMessage(5106)});
    empty.SetCellAlignment(0, 0, 0, 1, PreviewTable::Centre);
    empty.ApplyTo(*vfgLog);
    m_previewKey.clear();
    SetViewButtons(false);
}
