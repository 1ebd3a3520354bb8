/*
 * Carries out the Log Browse page's buttons and the data grid's mouse for the log that LogBrowse
 * has open. Print and export both refuse a log whose opening failed. They then make sure the trend
 * record holds the page's log (LoadTrendRecord) before handing the same sources to frmPrint or to
 * ExportText through FileSave. On an interval-trend table, event cells get their own pointer, and
 * a click looks up the alarm trend recorded near that moment and asks the host to show it. The
 * host supplies the prompts, the last export path, layout and the page changes.
 */
#include "browse/LogBrowseCommands.h"

#include "browse/AlarmTrendSearch.h"
#include "browse/LogBrowse.h"
#include "browse/LogBrowseHost.h"
#include "browse/LogBrowsePage.h"
#include "core/FileSave.h"
#include "core/GasCaption.h"
#include "core/LogKindRegistry.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProgramSwitches.h"
#include "core/SharedHelpers.h"
#include "core/Settings.h"
#include "core/StoreReads.h"
#include "grid/Grid.h"
#include "grid/TableData.h"
#include "widgets/WaitCursor.h"
#include "logview/ExportText.h"
#include "logview/LogKindViews.h"
#include "widgets/UserPrompts.h"
#include "print/frmPrint.h"
#include "records/LogFields.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>

namespace
{
using modMain::LoadMessage;

// The pointer over a clickable event cell: a small trend with an alarm mark.
QCursor AlarmPointer()
{
    // A 32x32 transparent picture: black axes, a green trend line and a red dot on its highest
    // point; the hot spot (2, 2) is the top of the vertical axis.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(2, 2, 2, 29);
    p.drawLine(2, 29, 29, 29);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawPolyline(QPolygon({QPoint(4, 24), QPoint(10, 20), QPoint(15, 22), QPoint(20, 10), QPoint(28, 14)}));
    p.setBrush(Qt::red);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(20, 10), 4, 4);
    p.end();
    return QCursor(picture, 2, 2);
}
} // namespace

LogBrowseCommands::LogBrowseCommands(LogBrowse &browse, LogBrowsePage &page, LogBrowseHost &host, QObject *parent)
    : QObject(parent), m_browse(browse), m_page(page), m_host(host)
{
    // The enum values are the buttons' indices in cmdBrowse, so index 1 gets no handler.
    for (int i : {Print, Export, Summary, Return})
        connect(m_page.cmdBrowse[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
    // Tracking makes MouseMove arrive with no button held, which the hover pointer needs.
    m_page.vfgBrowse->setMouseTracking(true);
    connect(m_page.vfgBrowse, &Grid::MouseDown, this, [this](int button, int, double, double) { vfgBrowse_MouseDown(button); });
    connect(m_page.vfgBrowse, &Grid::MouseMove, this, [this](int, int, double, double) { vfgBrowse_MouseMove(); });
}

void LogBrowseCommands::cmdBrowse_Click(int index)
{
    switch (index) {
    case Print:
        PrintLog();
        break;
    case Export:
        ExportLog();
        break;
    case Summary:
        ToggleSummary();
        break;
    case Return:
        m_host.ShowDataPage();
        break;
    default:
        break;
    }
}

// Only kinds with a trend file are reloaded. A record that already holds the page's SeqNo counts
// as read: e.g. the page opened log 6 and the record says 6, so no file is read again.
bool LogBrowseCommands::LoadTrendRecord(const LogSources &sources, QString *failure)
{
    const LogKindRegistry::LogKind *kind = LogKindRegistry::Find(sources.Kind());
    clsLogRecord *record = kind && kind->trendFile ? sources.record : nullptr;
    if (!record || record->SeqNo() == sources.seqNo)
        return true;
    // The previous log's samples are cleared before the new key is set, so they cannot mix into
    // this one.
    record->ClearDatas();
    record->setSeqNo(sources.seqNo);
    if (record->ReLoad())
        return true;
    *failure = record->LastFailure();
    // Not loaded: the next export or print reads it again instead of taking it for this log.
    record->setSeqNo(0);
    return false;
}

void LogBrowseCommands::PrintLog()
{
    // A log whose opening failed is refused before any record is read or printer asked for.
    if (!m_browse.LoadFailure().isEmpty()) {
        m_host.Prompts().ShowBox(
            m_page.window(),
            {LoadMessage(5161), LoadMessage(9606, m_browse.LoadFailure()), QMessageBox::Warning});
        return;
    }
    WaitCursor wait;
    const LogSources sources = m_browse.Sources();
    QString failure;
    if (!LoadTrendRecord(sources, &failure)) {
        m_host.Prompts().ShowBox(m_page.window(),
                                 {LoadMessage(5161), LoadMessage(9479, failure), QMessageBox::Warning});
        return;
    }
    frmPrint engine(m_host.Prompts(), m_host.PrintingDevices(), m_page.window());
    engine.setPrintType(0);
    engine.setDataType(m_browse.SelectedDataType());
    engine.setSeqNo(sources.seqNo);
    engine.setRecord(sources.record);
    engine.setTable(m_browse.Table());
    // A failed job says so itself, in the engine's own message box.
    engine.GoPrinter();
}

QString LogBrowseCommands::FileTypes() const
{
    // The message id depends on the sources: e.g. the interval trend's first gas decides between
    // four and five file types.
    return LoadMessage(LogKindViews::ExportFileTypes(m_browse.Sources()));
}

bool LogBrowseCommands::ExportLog()
{
    // Refused before the save dialog opens, so no file is named or touched.
    if (!m_browse.LoadFailure().isEmpty()) {
        m_host.Prompts().ShowBox(
            m_page.window(),
            {LoadMessage(5158), LoadMessage(9605, m_browse.LoadFailure()), QMessageBox::Warning});
        return false;
    }
    UserPrompts &prompts = m_host.Prompts();
    UserPrompts::FileDialog dialog;
    // The proposal starts from the last exported path with csv as its extension, e.g. cal.txt
    // proposes cal.csv next time.
    dialog.proposed = ExportText::ProposedPath(m_host.LastExportPath(), Globals::WorkFolder, QStringLiteral("csv"));
    dialog.filter = modMain::DialogFilter(FileTypes());
    const UserPrompts::FileChoice choice = prompts.AskExportFile(m_page.window(), dialog);
    if (!choice.Chosen())
        return false;
    const QString path = choice.path;

    // The progress window is down again before any failure box.
    QString failure;
    bool loaded = false;
    bool written = false;
    {
        // The progress window lives only in this block, so it is down again before any failure box
        // below.
        ProgressScope progress(prompts, m_page.window());
        const LogSources sources = m_browse.Sources();
        loaded = LoadTrendRecord(sources, &failure);
        // A file type of 0 or below is taken as type 1.
        TrendExport::Options options = ExportText::OptionsOf(qMax(1, choice.fileType));
        options.debugMode = ProgramSwitches::DebugMode();
        options.progress = [&prompts](qint64 walked, qint64 total) { prompts.ShowProgress(walked, total); };
        // FileSave is not called at all when the record could not be loaded.
        written = loaded && FileSave::Save(
            path,
            [&](QIODevice &device, QString *why) {
                return ExportText::MakeExportText(sources, options, &device, nullptr, why);
            },
            &failure);
    }
    // 9475 when a file of that name exists, whose text then says it is unchanged; 9871 when none
    // does.
    if (!loaded) // nothing was written: a file of that name, if any, is as it was
        return FailedExport(LoadMessage(QFileInfo::exists(path) ? 9475 : 9871, failure));
    if (!written)
        return FailedExport(FileSave::FailureText(path, failure));
    // The path is remembered only after a successful write, and it seeds the next proposal.
    m_host.setLastExportPath(path);
    return true;
}

bool LogBrowseCommands::FailedExport(const QString &text)
{
    m_host.Prompts().ShowBox(m_page.window(), {LoadMessage(5158), text, QMessageBox::Warning});
    return false;
}

void LogBrowseCommands::ToggleSummary()
{
    m_browse.setSummaryShown(!m_browse.View().summaryShown);
    m_host.LayOut();
}

void LogBrowseCommands::vfgBrowse_MouseDown(int button)
{
    // A right-button press does nothing.
    if (button == 2)
        return;
    Grid &grid = *m_page.vfgBrowse;
    const int row = grid.MouseRow();
    const int col = grid.MouseCol();
    const std::shared_ptr<const TableData> table = m_browse.Table();
    // Only an interval trend's event cells lead anywhere; other left clicks are ignored.
    if (m_browse.SelectedDataType() != IntervalTrend || !AlarmTrendSearch::IsEventCell(*table, row, col))
        return;
    // The wait pointer is cleared again on each way out below.
    grid.viewport()->setCursor(Qt::WaitCursor);
    // The moment comes from the trend behind the row, not from the cell's text; without one the
    // box quotes the row's column-1 text.
    const std::optional<DateValue> at = AlarmTrendSearch::EventTime(*table, row);
    if (!at) {
        grid.viewport()->unsetCursor();
        m_host.Prompts().ShowBox(m_page.window(), {LoadMessage(5163), LoadMessage(9477, table->Text(row, 1)),
                                                   QMessageBox::Warning});
        return;
    }
    QString failure;
    // Searches the store for an alarm trend with the interval trend's serial number near that
    // moment, within the TrendSearch window.
    const qint32 found = AlarmTrendSearch::FindAlarmTrend(
        Globals::DatabasePath, m_browse.SelectedSeqNo(),
        m_browse.Interval().GasBaseInfo(BaseInfoField::SerialNo).toString(), *at, Globals::Settings.TrendSearch,
        &failure);
    // A negative result with a reason is a failed search; with an empty reason there was simply no
    // trend in the window.
    if (found < 0) {
        grid.viewport()->unsetCursor();
        if (!failure.isEmpty()) {
            const UserPrompts::Box box{LoadMessage(5163), LoadMessage(9478, failure), QMessageBox::Warning};
            // A download that runs (and may be what holds the store) must not wait for its answer.
            if (StoreReads::DownloadRunning())
                m_host.Prompts().Notify(m_page.window(), box);
            else
                m_host.Prompts().ShowBox(m_page.window(), box);
        } else {
            m_host.Prompts().ShowBox(m_page.window(),
                                     {LoadMessage(5163), LoadMessage(5162), QMessageBox::Information});
        }
        return;
    }
    AlarmTrendRequest request;
    request.DetailDataType = AlarmTrend;
    request.DetailSeqNo = found;
    request.DetailBaseDate = *at;
    m_host.ShowAlarmTrendDetail(request);
    grid.viewport()->unsetCursor();
}

void LogBrowseCommands::vfgBrowse_MouseMove()
{
    Grid &grid = *m_page.vfgBrowse;
    if (m_browse.SelectedDataType() == IntervalTrend &&
        AlarmTrendSearch::IsEventCell(*m_browse.Table(), grid.MouseRow(), grid.MouseCol())) {
        // Drawn once, on the first hover over an event cell, and reused after that.
        static const QCursor pointer = AlarmPointer();
        grid.viewport()->setCursor(pointer);
    } else {
        grid.viewport()->unsetCursor();
    }
}
