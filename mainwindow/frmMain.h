#pragma once

#include "browse/AlarmTrendSearch.h"
#include "core/clsInstrument.h"
#include "link/uclTnif.h"
#include "core/DatabaseLock.h"
#include "download/Lamp.h"
#include "widgets/InfoLogColour.h"
#include "mainwindow/MainWindowLayout.h"
#include "widgets/LastExportPath.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPushButton;

class AutoLoadBoxes;
class BrowseLink;
class LogBrowseCommands;
class DownloadLink;
class DownloadSequences;
class LinkEventHandlers;
class CalHistoryPage;
class DataPage;
class DataPageLink;
class DownloadPage;
class InstrumentsPage;
class LogBrowse;
class LogBrowsePage;
class OptionPage;
class PageFrame;
class PageWiring;
class QToolButton;
class UserPrompts;
class PrintDevices;
class DateValue;
class frmIntermittence;
class frmUpload;

// The main window: six pages of which one is shown (0 Download, 1 Instruments, 2 Data, 3 Log Browse,
// 4 Calibration History, 5 Option), the tool bar along the right edge, the main timer and the link
// to the instrument. It carries out the program's start-up (FormInitialize, FormLoad, the first
// FormActivate), lays itself out in twips (FormResize), and shuts down after the user confirms.
//
// The download sequences and the link's event handlers (download/) tell the window what happened
// through its DownloadLink, which decides what the pages and the tool bar show.
class frmMain : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int PageCount = 6;
    static constexpr double DesignWidth = MainLayout::MinOuterWidth; // twips, outer
    static constexpr double DesignHeight = MainLayout::MinOuterHeight;

    // Every page and window of the main window asks the user through `prompts`; without, the window
    // makes its own on the screen.
    explicit frmMain(UserPrompts *prompts = nullptr, QWidget *parent = nullptr);
    ~frmMain() override;

    // ---- Start-up ----------------------------------------------------------------------------------
    void FormInitialize();
    // The start-up sequence. False when another copy holds the database: the program must end at
    // once, without shut-down.
    bool FormLoad();
    // Shows the window in the state the settings asked for.
    void ShowWindow();
    void FormActivate();
    void FormResize();

    enum class DatabaseOutcome { Ready, NoDatabase, NoLock, EndProgram };
    DatabaseOutcome PrepareDatabase();
    void AddStoreIndexes();
    void TellStoreOnlyToBeRead(const QString &reason);
    void FinishDeletionJournal(bool storeIsNew);
    void ReportKeptJournal(const QString &journal, const QString &reason);
    // True when the USB adapter's port was found (whether or not it opened), false for infrared. A port
    // found that does not open is said with its reason and looked for until it opens (ReopenLostPort).
    bool OpenCommPort();
    // Looks for the adapter's port after it went away or did not open: the port used before, or the only
    // adapter present (among several the user chooses at the next start). True when it is open now; else
    // a reason other than the one said last is said (after a loss, once the port is there).
    bool ReopenLostPort();
    // Why the port does not open, in red; kept as the reason said last.
    void SayPortReason(const QString &port);
    void SetDefaultSettings();
    void SetCaptions();
    // The common font on every control, the font button's caption and the gas colour button.
    void ApplyFontAndColour();

    // ---- Shut-down ---------------------------------------------------------------------------------
    // The close request: true when the window may close.
    bool FormQueryUnload();
    void FormUnload();
    // Font, gas colour and window state into the settings, then the settings file rewritten.
    bool SaveSettings(QString *error = nullptr);
    // After a successful power off: settings saved and read again, defaults re-applied, Download page
    // shown, port reopened. False (with the reason) when the save failed; the reset then stops there.
    bool ResetAfterPowerOff(QString *error = nullptr);

    // ---- Pages and navigation ----------------------------------------------------------------------
    void cmdInst_Click(int index);
    // Shows page `index` alone and lays the window out.
    void ShowPage(int index);
    // The index of the first visible page frame, -1 when none.
    int VisiblePage() const;
    void ShowStatusIds();
    // The instrument was read: the pages that show it refresh themselves.
    void RefreshInstrumentPages();
    // The Calibration History page from the stored latest calibrations.
    void ShowCalHistory();
    // Deletes the latest calibration on the Calibration History page's current row, behind the
    // deletion password and a confirmation.
    void mnuHistDel_Click();

    // One coloured line at the end of the information log.
    void AddInfoLog(const QString &text, const QColor &colour);

    DownloadPage *downloadPage() const { return m_download; }
    InstrumentsPage *instrumentsPage() const { return m_instruments; }
    DataPage *dataPage() const { return m_data; }
    LogBrowsePage *logBrowsePage() const { return m_browse; }
    // Opens stored logs on the Log Browse page and keeps their record objects.
    LogBrowse &logBrowse() { return *m_logBrowse; }
    CalHistoryPage *calHistoryPage() const { return m_calHistory; }
    OptionPage *optionPage() const { return m_option; }
    PageFrame *fraMenu(int index) const { return m_pages.at(index); }
    QToolButton *cmdInst(int index) const { return m_cmdInst.at(index); }
    AutoLoadBoxes &autoLoadBoxes() { return *m_autoLoad; }
    // The download sequences and the automatic mode; the handlers of the link's events; the window's
    // side of both.
    DownloadSequences &sequences() { return *m_sequences; }
    LinkEventHandlers &linkEvents() { return *m_linkEvents; }
    DownloadLink &downloadLink() { return *m_downloadLink; }
    // The progress window the download sequences and the file saves share; made hidden on first use.
    frmUpload &progressWindow();
    uclTnif &uclTN5105() { return m_link; }
    QTimer &tmrInter() { return m_tmrInter; }
    DatabaseLock &databaseLock() { return m_lock; }
    const FormGeometry &geometryTwips() const { return m_geometry; }
    // How the window, its pages and windows ask the user.
    UserPrompts &prompts() { return *m_prompts; }
    // The printers, their surfaces and the clock the print jobs of the pages and windows use: the
    // system's unless a test hands in others before the first print.
    PrintDevices &printDevices();
    void setPrintDevices(PrintDevices &devices) { m_printDevices = &devices; }
    // The file last exported from the Data page's list or the Log Browse page.
    LastExportPath &lastExport() { return m_lastExport; }

    // The record of the connected instrument: read and written by the download sequences and the
    // Option page.
    clsInstrument &ConnectedInstrument() { return m_connectedInstrument; }
    // The Instruments page showing the record of a stored log's instrument; the status line then shows
    // the instrument identity as if one had been read.
    void ShowStoredInstrument(const clsInstrument &stored);
    // Logs were stored or deleted: the Data page builds its tree again when it is shown next.
    bool TreeDirty() const { return m_treeDirty; }
    void setTreeDirty(bool dirty) { m_treeDirty = dirty; }
    // Ticks of the main timer since the last reset (the automatic mode's pauses count them).
    qint32 TimerTicks() const { return m_timerTicks; }
    void ResetTimerTicks() { m_timerTicks = 0; }
    // The memory image file a download writes: VQ3500.DAT in the work folder.
    QString ImageFilePath() const { return m_imageFilePath; }

    // "View Data" of the Data page: the log is opened on the Log Browse page, which is shown.
    void OpenLogDetail(qint32 dataType, qint32 seqNo);

    // The page's commands.
    LogBrowseCommands &browseCommands() { return *m_browseCommands; }

    // The alarm-trend detail window for the alarm trend seqNo, found for the event at baseDate: shown
    // modally with the Log Browse page's view settings; returns when it is closed.
    void ShowAlarmTrendDetail(qint32 seqNo, const DateValue &baseDate);
    // The detail window, made on first use and kept for the whole run.
    frmIntermittence &detailWindow();

    // Twips per pixel of the screen the window is on.
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

  signals:
    // An event cell of an interval-trend table found its alarm trend: the detail window shows the
    // request modally.
    void AlarmTrendDetailRequested(const AlarmTrendRequest &request);
    // Every tick of the main timer, after TimerTicks has grown (the Option page's clocks follow it).
    void InterTick();
    // What the load says of a long step (the store's indexes being built), the window not being up
    // yet: the splash shows it. An empty text ends it.
    void LoadNotice(const QString &text);

  protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    void BuildToolBar();
    void ApplyGeometry();
    void ApplyColumnWidths(const QHash<QString, ColumnWidths> &widths);
    void UpdateAutoSizedLabels();
    void ApplySettingsWindowValues();
    void StoreSettingsWindowValues();
    void PlaceWindowAtStart();
    // After "End ?": a mark of a download not stored that no record takes even now is asked about
    // (No by default keeps the program running); true when the program may end.
    bool MayEndWithMarksInMemory();
    // The records of downloads not stored tried once more under a notice; the marks still held in memory.
    QStringList TryMarksInMemoryOnceMore();
    void tmrInter_Timer();
    // Pixels the widest of a row of shown buttons needs for its caption, as the style sizes it.
    static int ButtonCaptionWidth(const std::array<QPushButton *, 5> &buttons);
    void WirePages();
    void WireCalHistoryPage();

    // First of the members, so that it is destroyed after every member that may still reach it.
    clsInstrument m_connectedInstrument;
    bool m_showingStoredInstrument = false;
    bool m_treeDirty = false;
    qint32 m_timerTicks = 0;
    QString m_imageFilePath;
    // The reason the port does not open as the page said it last; "" once it opened.
    QString m_portReasonSaid;
    DownloadPage *m_download = nullptr;
    InstrumentsPage *m_instruments = nullptr;
    DataPage *m_data = nullptr;
    LogBrowsePage *m_browse = nullptr;
    LogBrowse *m_logBrowse = nullptr;
    CalHistoryPage *m_calHistory = nullptr;
    OptionPage *m_option = nullptr;
    std::array<PageFrame *, PageCount> m_pages{};
    std::array<QToolButton *, 6> m_cmdInst{};
    AutoLoadBoxes *m_autoLoad = nullptr;
    DownloadSequences *m_sequences = nullptr;
    LinkEventHandlers *m_linkEvents = nullptr;
    std::unique_ptr<DataPageLink> m_dataLink;
    std::unique_ptr<DownloadLink> m_downloadLink;
    QPointer<frmUpload> m_progress;
    std::unique_ptr<PageWiring> m_pageWiring;
    std::unique_ptr<BrowseLink> m_browseLink;
    LogBrowseCommands *m_browseCommands = nullptr;
    frmIntermittence *m_detail = nullptr;

    std::unique_ptr<UserPrompts> m_ownPrompts;
    std::unique_ptr<PrintDevices> m_systemPrinters;
    PrintDevices *m_printDevices = nullptr;
    UserPrompts *m_prompts = nullptr;
    LastExportPath m_lastExport;
    uclTnif m_link;
    QTimer m_tmrInter;
    DatabaseLock m_lock;
    FormGeometry m_geometry;
    QHash<QString, QWidget *> m_controls;
    Qt::WindowStates m_startState = Qt::WindowNoState;
    bool m_unloaded = false;
    bool m_firstActivation = false; // from the load to the first activation
};
