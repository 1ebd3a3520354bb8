/*
 * Builds the main window from six pages, a tool bar of six buttons that switch between them, and
 * the link objects that tie the download, data and browse pages back to the window. Layout works
 * in twips: each page's design rectangles go into one geometry table keyed by control name,
 * MainLayout computes sizes, visibility and column widths from the window's current state, and the
 * controls are placed in pixels through the per-axis twips-per-pixel ratio. Resize, window-state
 * and page-switch events all lead to FormResize. The constructor fills the geometry table and the
 * name-to-control map before its closing resize. The 100 ms timer, when running, emits InterTick
 * to the Option page's Tick, and a close passes FormQueryUnload and FormUnload unless the window
 * is already unloaded.
 */
#include "mainwindow/frmMain.h"

#include "widgets/ButtonCaption.h"

#include "download/AutoLoadBoxes.h"
#include "mainwindow/DataPageLink.h"
#include "mainwindow/DownloadLink.h"
#include "navigator/DataPage.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "core/LanguageCode.h"
#include "download/LinkEventHandlers.h"
#include "mainwindow/MainWindowPrompts.h"
#include "link/frmUpload.h"
#include "print/PrintDevices.h"
#include "browse/LogBrowse.h"
#include "browse/LogBrowseCommands.h"
#include "browse/LogBrowsePage.h"
#include "mainwindow/BrowseLink.h"
#include "mainwindow/PageWiring.h"
#include "mainwindow/ToolIcons.h"
#include "settings/CalHistoryPage.h"
#include "settings/InstrumentsPage.h"
#include "settings/OptionPage.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "grid/Grid.h"
#include "widgets/TwipsPlacement.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

frmMain::frmMain(UserPrompts *prompts, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Without prompts from the caller, the window makes and owns its own, whose progress callback
    // opens the upload window on first use.
    if (!prompts) {
        m_ownPrompts = std::make_unique<MainWindowPrompts>([this]() -> frmUpload & { return progressWindow(); });
        prompts = m_ownPrompts.get();
    }
    m_prompts = prompts;
    m_link.setPrompts(m_prompts);
    m_download = new DownloadPage(this);
    m_instruments = new InstrumentsPage(this);
    m_data = new DataPage(this);
    m_dataLink = std::make_unique<DataPageLink>(*this);
    // The Data page is attached to its link, the prompts and the window's last-export state; the
    // destructor detaches it again.
    m_data->Attach(*m_dataLink, *m_prompts, m_lastExport);
    m_browse = new LogBrowsePage(this);
    m_logBrowse = new LogBrowse(*m_browse, *m_prompts, this);
    // The Data page's debug box "Export Raw Data" says whether trend openings write their raw samples,
    // however it is ticked.
    connect(m_data->chkRawData, &QCheckBox::toggled, m_logBrowse, &LogBrowse::setExportRawData);
    // A log that no longer reads in the other form is left for the Data page, as Return leaves it.
    connect(m_logBrowse, &LogBrowse::Refused, this, [this] { cmdInst_Click(2); });
    m_browseLink = std::make_unique<BrowseLink>(*this);
    m_browseCommands = new LogBrowseCommands(*m_logBrowse, *m_browse, *m_browseLink, this);
    m_calHistory = new CalHistoryPage(this);
    m_option = new OptionPage(this);
    // This order is the page index used by ShowPage and VisiblePage: 0 download, 1 instruments, 2
    // data, 3 browse, 4 calibration history, 5 options.
    m_pages = {m_download, m_instruments, m_data, m_browse, m_calHistory, m_option};
    // All pages' design rectangles join one table keyed by control name; a name repeated on a
    // later page replaces the earlier entry.
    for (PageFrame *page : m_pages) {
        for (auto it = page->Design().begin(); it != page->Design().end(); ++it)
            m_geometry.insert(it.key(), it.value());
    }
    BuildToolBar();

    // Runs after BuildToolBar, so the cmdInst(n) buttons are in the name map too; unnamed widgets
    // are left out and cannot be reached by layout results.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty())
            m_controls.insert(w->objectName(), w);
    }
    m_autoLoad = new AutoLoadBoxes(m_download->chkAutoLoad, Globals::Settings.AutoLoadMode, *m_prompts, this);
    m_downloadLink = std::make_unique<DownloadLink>(*this);
    m_sequences = new DownloadSequences(*m_downloadLink, this);
    m_linkEvents = new LinkEventHandlers(*m_downloadLink, *m_sequences, this);
    m_downloadLink->Attach(*m_sequences);
    WirePages();

    // Sets the interval only; the timer is not started here.
    m_tmrInter.setInterval(100);
    connect(&m_tmrInter, &QTimer::timeout, this, &frmMain::tmrInter_Timer);

    // The design size in twips becomes pixels, e.g. 15360 twips at 15 twips per pixel gives 1024
    // pixels.
    resize(qRound(DesignWidth / TwipsPerPixelX()), qRound(DesignHeight / TwipsPerPixelY()));
}

frmMain::~frmMain()
{
    m_data->Detach();
}

void frmMain::BuildToolBar()
{
    // Buttons in the order of cmdInst_Click's cases; the names cmdInst(0) to cmdInst(5) let layout
    // results address them.
    static const ToolIcons::Kind icons[6] = {ToolIcons::Download,     ToolIcons::Instrument,
                                             ToolIcons::Data,         ToolIcons::Calibration,
                                             ToolIcons::SettingsPage, ToolIcons::Exit};
    for (int i = 0; i < 6; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("cmdInst(%1)").arg(i));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(ToolIcons::Icon(icons[i]));
        button->setIconSize(QSize(40, 40));
        button->setAutoRaise(false);
        // Each button passes its own index, captured by value.
        connect(button, &QToolButton::clicked, this, [this, i] { cmdInst_Click(i); });
        m_cmdInst[i] = button;
    }
    // The Instruments and Last Calibration pages have no way in.
    m_cmdInst[1]->hide();
    m_cmdInst[3]->hide();
}

// Widest caption width in pixels among the shown browse buttons, 0 when all are hidden; FormResize
// turns it into twips.
int frmMain::ButtonCaptionWidth(const std::array<QPushButton *, 5> &buttons)
{
    int widest = 0;
    for (const QPushButton *b : buttons) {
        if (b->isHidden())
            continue;
        // As wide as its caption needs; the style's least width of a button is no need of the caption.
        widest = qMax(widest, ButtonCaption::WidthFor(b));
    }
    return widest;
}

// Derived from the widget's logical DPI on each call, so a later change of screen resolution is
// followed.
double frmMain::TwipsPerPixelX() const
{
    return Twips::perPixel(logicalDpiX());
}

double frmMain::TwipsPerPixelY() const
{
    return Twips::perPixel(logicalDpiY());
}

// First page not hidden in m_pages order, or -1 when every page is hidden.
int frmMain::VisiblePage() const
{
    for (int i = 0; i < PageCount; ++i) {
        if (!m_pages[i]->isHidden())
            return i;
    }
    return -1;
}

void frmMain::FormResize()
{
    // Nothing is laid out while the window is minimised.
    if (isMinimized())
        return;
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    // The frame size is read only once the window is shown; before that, the outer size is taken
    // to equal the client size.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);

    MainLayout::State s;
    // Pixels become twips, e.g. a 1024-pixel width plus an 8-pixel frame at 15 twips per pixel
    // gives 15480 twips.
    s.outerWidth = (width() + frame.width()) * tx;
    s.outerHeight = (height() + frame.height()) * ty;
    s.clientWidth = width() * tx;
    s.clientHeight = height() * ty;
    s.visiblePage = VisiblePage();
    s.englishEdition = LanguageCode::IsEnglish();
    s.tableOption = m_logBrowse->View().table;
    s.summaryVisible = m_logBrowse->View().summaryShown;
    // A grid with no model counts as zero columns.
    auto columns = [](QTableView *grid) { return grid->model() ? grid->model()->columnCount() : 0; };
    s.previewColumns = columns(m_data->vfgLog);
    s.browseColumns = columns(m_browse->vfgBrowse);
    s.summaryColumns = columns(m_browse->vfgSummary);
    s.browseButtonMinWidth = ButtonCaptionWidth(m_browse->cmdBrowse) * tx;
    // The widest shown tool button sets the floor for all of them; hidden buttons count as 0.
    for (const QToolButton *b : m_cmdInst)
        s.toolButtonMinWidth = qMax(s.toolButtonMinWidth, b->isHidden() ? 0.0 : b->sizeHint().width() * tx);
    const QWidget *boxes[2] = {m_browse->chkEvent, m_browse->chkOutline};
    for (int i = 0; i < 2; ++i)
        s.browseBoxWidths[size_t(i)] = boxes[i]->isHidden() ? 0 : boxes[i]->sizeHint().width() * tx;

    // The platform keeps the window from getting smaller than the minimum, too.
    setMinimumSize(qMax(0, qCeil(MainLayout::MinOuterWidth / tx) - frame.width()),
                   qMax(0, qCeil(MainLayout::MinOuterHeight / ty) - frame.height()));

    // The layout gets the geometry table and the state; ApplyGeometry below places the named
    // controls from that same table.
    const MainLayout::Result r = MainLayout::Layout(m_geometry, s);
    // The layout's size is the outer one, so the frame is taken off; this resize may enter
    // FormResize again through resizeEvent.
    if (r.resized)
        resize(qRound(r.outerWidth / tx) - frame.width(), qRound(r.outerHeight / ty) - frame.height());
    // Visibility entries that name no known control are ignored.
    for (auto it = r.visibility.begin(); it != r.visibility.end(); ++it) {
        if (QWidget *w = m_controls.value(it.key()))
            w->setVisible(it.value());
    }
    ApplyGeometry();
    ApplyColumnWidths(r.columnWidths);
}

void frmMain::ApplyGeometry()
{
    TwipsPlacement::Place(m_controls, m_geometry, TwipsPerPixelX(), TwipsPerPixelY());
}

// A Grid is tried first and fits its own columns from the widths; a plain QTableView gets each
// listed column converted from twips to pixels; names matching neither are skipped.
void frmMain::ApplyColumnWidths(const QHash<QString, ColumnWidths> &widths)
{
    const double tx = TwipsPerPixelX();
    for (auto it = widths.begin(); it != widths.end(); ++it) {
        if (auto *table = qobject_cast<Grid *>(m_controls.value(it.key()))) {
            table->FitColumns(it.value());
            continue;
        }
        auto *grid = qobject_cast<QTableView *>(m_controls.value(it.key()));
        if (!grid)
            continue;
        for (const auto &[column, twips] : it.value())
            grid->setColumnWidth(column, qRound(twips / tx));
    }
}

// Labels a page lists as auto-sized take their size hint, in twips, as their design width and
// height; each page may then fit controls to caption widths measured from the label's text
// advance, 0 for a name that is no label.
void frmMain::UpdateAutoSizedLabels()
{
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    for (PageFrame *page : m_pages) {
        for (const QString &name : page->AutoSized()) {
            auto *label = qobject_cast<QLabel *>(m_controls.value(name));
            if (!label)
                continue;
            const QSize hint = label->sizeHint();
            TwipsRect &t = m_geometry[name];
            t.W = hint.width() * tx;
            t.H = hint.height() * ty;
        }
    }
    const auto captionWidth = [this, tx](const QString &name) {
        auto *label = qobject_cast<QLabel *>(m_controls.value(name));
        return label ? label->fontMetrics().horizontalAdvance(label->text()) * tx : 0.0;
    };
    for (PageFrame *page : m_pages)
        page->FitToCaptions(m_geometry, captionWidth);
    ApplyGeometry();
}

// Every page is hidden before one is shown, so afterwards VisiblePage returns this index; the
// repaint draws it at once, and FormResize lays out for the new page.
void frmMain::ShowPage(int index)
{
    for (PageFrame *page : m_pages)
        page->hide();
    m_pages[index]->show();
    m_pages[index]->repaint();
    if (index == 2)
        m_data->lvwLog->setFocus();
    FormResize();
}

// Button index, not page index: button 3 shows page 4 and button 4 shows page 5, while page 3, the
// browse page, is reached through OpenLogDetail instead.
void frmMain::cmdInst_Click(int index)
{
    switch (index) {
    case 0:
        ShowStatusIds();
        m_link.setEnabled(true);
        ShowPage(0);
        break;
    case 1:
        // The Instruments page shows nothing that a switch would refresh.
        ShowPage(1);
        break;
    case 2:
        // The Data button stays disabled while the log tree and list are rebuilt.
        m_cmdInst[2]->setEnabled(false);
        m_data->BuildLogTree();
        m_data->RefreshLogPage();
        m_cmdInst[2]->setEnabled(true);
        ShowPage(2);
        break;
    case 3:
        ShowCalHistory();
        ShowPage(4);
        break;
    case 4:
        m_option->ShowOptionPage();
        m_link.setEnabled(true);
        ShowPage(5);
        break;
    case 5:
        // Exit goes through close(), so closeEvent's unload checks run.
        close();
        break;
    default:
        break;
    }
}

void frmMain::WirePages()
{
    m_pageWiring = std::make_unique<PageWiring>(*this);
    m_option->Attach(&m_connectedInstrument, &m_link, m_pageWiring.get(), *m_prompts);
    connect(this, &frmMain::InterTick, m_option, &OptionPage::Tick);
    WireCalHistoryPage();
}

// Created on first request and parented to the window; later calls return the same upload window.
frmUpload &frmMain::progressWindow()
{
    if (!m_progress)
        m_progress = new frmUpload(&m_link, this);
    return *m_progress;
}

void frmMain::RefreshInstrumentPages()
{
    m_instruments->ShowInstrumentPage(m_connectedInstrument);
    // After a connected instrument is read, the Option page treats its clock as known.
    m_option->setInstrumentClockKnown(true);
    m_option->ShowOptionPage();
}

void frmMain::ShowStoredInstrument(const clsInstrument &stored)
{
    m_instruments->ShowInstrumentPage(stored);
    // The flag is set only for the page switch; while it is set, ShowStatusIds treats the identity
    // as read.
    m_showingStoredInstrument = true;
    ShowPage(1);
    m_showingStoredInstrument = false;
}

void frmMain::ShowCalHistory()
{
    QString error;
    // On failure, message 9509 with the error text is appended to the download page's log in the
    // failure colour.
    if (!m_calHistory->ShowCalHistory(Globals::DatabasePath, &error))
        AddInfoLog(modMain::LoadMessage(9509, error), InfoLogColour::Failure);
}

void frmMain::OpenLogDetail(qint32 dataType, qint32 seqNo)
{
    // Each opening starts in table view.
    m_logBrowse->setTableView(true);
    // Each "View Data" starts from the user's setting; the page's Condensed box changes it till the next.
    m_logBrowse->setCondensedView(!Globals::Settings.CompletelyView);
    m_logBrowse->setSelected(dataType, seqNo);
    // A log refused (its box said why) does not open: the page it was asked from stays.
    if (!m_logBrowse->OpenLogDetail())
        return;
    ShowPage(3);
    // The grid has its height only now: an alarm trend's alarm moment is brought to its middle.
    m_logBrowse->ScrollToAlarmMoment();
}

void frmMain::ShowStatusIds()
{
    // The page is hidden while its labels change, then put back to its former hidden state.
    const bool wasHidden = m_download->isHidden();
    m_download->hide();
    const qint32 status = m_link.Status();
    // The identity counts as read when the link status is neither 0 nor 1 and the instrument has
    // communication flags, or while a stored instrument is shown; otherwise the three labels are
    // cleared.
    const bool read =
        (status != 0 && status != 1 && m_connectedInstrument.CommFlags() != 0) || m_showingStoredInstrument;
    m_download->lblStatus[5]->setText(read ? m_connectedInstrument.SerialNo() : QString());
    m_download->lblStatus[6]->setText(read ? m_connectedInstrument.StationID() : QString());
    m_download->lblStatus[7]->setText(read ? m_connectedInstrument.UserID() : QString());
    m_download->txtSuffix->setText(Globals::Settings.FactoryRecordSuffix);
    m_download->setHidden(wasHidden);
}

void frmMain::AddInfoLog(const QString &text, const QColor &colour)
{
    QTextEdit *log = m_download->rtbLog;
    QTextCursor cursor = log->textCursor();
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.setCharFormat(format);
    // A CRLF ending is added and every CRLF becomes one newline, e.g. "A\r\nB" is inserted as
    // "A\nB\n".
    QString line = text + QStringLiteral("\r\n");
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    cursor.insertText(line, format);
    // The cursor is moved to the end and set back, so the newest line is scrolled into view.
    cursor.movePosition(QTextCursor::End);
    log->setTextCursor(cursor);
    log->ensureCursorVisible();
}

void frmMain::tmrInter_Timer()
{
    // Counts every timeout and forwards it as InterTick.
    ++m_timerTicks;
    emit InterTick();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Once unloaded, a close is accepted without asking again.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // FormQueryUnload may refuse, which keeps the window open.
    if (!FormQueryUnload()) {
        event->ignore();
        return;
    }
    FormUnload();
    event->accept();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    // Base handling comes first, then the layout for the new size.
    QWidget::resizeEvent(event);
    FormResize();
}

void frmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // FormActivate runs only when the window gains activation; any state change that leaves it not
    // minimised lays it out again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    else if (event->type() == QEvent::WindowStateChange && !isMinimized())
        FormResize();
}
