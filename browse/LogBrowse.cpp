/*
 * Opens the log chosen on the Data page and keeps the state that export, print and the alarm-trend
 * search read back from it. setSelected only stores the kind and key. OpenLogDetail then takes
 * Sources: the kind's row of views and the record object kept for its record class. It reloads
 * that record, puts the Condensed box back in step, sets the caption and buttons, and builds both
 * grids in ShowDataTable. m_view, m_table and m_loadFailure keep their values until the next open.
 */
#include "browse/LogBrowse.h"

#include "browse/AlarmRowView.h"
#include "browse/LogBrowsePage.h"
#include "core/LogKindRegistry.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProgramSwitches.h"
#include "grid/Grid.h"
#include "grid/TableData.h"
#include "logview/LogKindViews.h"
#include "logview/LogTables.h"
#include "widgets/WaitCursor.h"
#include "widgets/UserPrompts.h"
#include "records/LogFields.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QPushButton>

namespace
{
// Indices into the page's cmdBrowse buttons, with the same values as LogBrowseCommands::Button;
// index 1 is not touched here.
enum Button { Print = 0, Export = 2, Summary = 3, Return = 4 };
} // namespace

LogBrowse::LogBrowse(LogBrowsePage &page, UserPrompts &prompts, QObject *parent)
    : QObject(parent), m_page(page), m_prompts(prompts)
{
    // Stays disabled until AfterReload finds an interval trend on the page.
    m_page.chkOutline->setEnabled(false);
    m_page.vfgSummary->setVisible(m_view.summaryShown);
    // The box's state, however changed (click, key, accessibility action), reloads the trend.
    connect(m_page.chkOutline, &QCheckBox::toggled, this, &LogBrowse::CondensedToggled);
}

LogBrowse::~LogBrowse() = default;

// Only remembers the choice; nothing is read until OpenLogDetail.
void LogBrowse::setSelected(qint32 dataType, qint32 seqNo)
{
    m_selectedDataType = dataType;
    m_selectedSeqNo = seqNo;
}

BrowseView LogBrowse::PageStart()
{
    BrowseView view;
    view.summaryShown = false;
    return view;
}

void LogBrowse::setSummaryShown(bool on)
{
    m_view.summaryShown = on;
    m_page.vfgSummary->setVisible(on);
}

// Records are keyed by the row's factory pointer, so kinds whose rows name the same factory share
// one record object, and each later open of that class reuses it. A row without a factory gives
// nullptr and nothing is kept.
clsLogRecord *LogBrowse::RecordOf(const LogKindViews::Row &view)
{
    if (!view.newRecord)
        return nullptr;
    for (KeptRecord &kept : m_records)
        if (kept.make == view.newRecord)
            return kept.record.get();
    m_records.push_back({view.newRecord, view.newRecord()});
    return m_records.back().record.get();
}

// Unlike RecordOf it never creates a record, so const callers such as KindText can ask; nullptr
// for an unknown type or a class not yet used.
const clsLogRecord *LogBrowse::MadeRecordOf(qint32 type) const
{
    const LogKindViews::Row *view = LogKindViews::Find(type);
    for (const KeptRecord &kept : m_records)
        if (view && kept.make == view->newRecord)
            return kept.record.get();
    return nullptr;
}

// The Find and RecordOf results are dereferenced unchecked, so the kind needs a row with a
// factory, and the cast takes the made record to be of that class.
clsInterval &LogBrowse::Interval()
{
    return static_cast<clsInterval &>(*RecordOf(*LogKindViews::Find(IntervalTrend)));
}

clsAlarm &LogBrowse::Alarm()
{
    return static_cast<clsAlarm &>(*RecordOf(*LogKindViews::Find(AlarmTrend)));
}

QString LogBrowse::KindText() const
{
    const LogKindRegistry::LogKind *kind = LogKindRegistry::Find(m_selectedDataType);
    if (!kind)
        return QString();
    // Read after the reload: an alarm trend sampled as an interval trend is captioned as one.
    const clsLogRecord *alarm = m_selectedDataType == AlarmTrend ? MadeRecordOf(AlarmTrend) : nullptr;
    // E.g. an alarm trend whose base info says Sampling 2 gets the interval trend's caption;
    // before the alarm record exists the kind's own caption is used.
    if (alarm && alarm->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2)
        return modMain::LoadMessage(LogKindRegistry::Find(IntervalTrend)->captionId);
    return modMain::LoadMessage(kind->captionId);
}

void LogBrowse::EnableButtons(const LogKindViews::Row *view)
{
    const bool known = !KindText().isEmpty();
    m_page.cmdBrowse[Print]->setEnabled(known);
    m_page.cmdBrowse[Export]->setEnabled(known);
    // A kind shown without a table shows its summary alone, which stays.
    m_page.cmdBrowse[Summary]->setEnabled(known && view && view->table);
    m_page.cmdBrowse[Return]->setEnabled(true);
}

bool LogBrowse::OpenLogDetail()
{
    WaitCursor wait;
    // The page is hidden while it is rebuilt and shown again at the end only when it was visible
    // before.
    const bool wasVisible = m_page.isVisible();
    m_page.hide();

    // The kind's record reloaded, then the grids built from what that gave.
    const LogSources sources = Sources();
    QString failure;
    QString cutShort; // a trend file that ends early: shown as far as it goes, and said so
    // A kind read straight from the database has no record, so nothing is reloaded and the grids
    // read the store themselves.
    if (sources.record)
        failure = LogKindViews::Reload(*sources.view, *sources.record, sources.seqNo, sources.databasePath,
                                       {m_view.condensed, m_exportRawData}, &cutShort);
    AfterReload();
    m_page.setTitle(KindText().isEmpty() ? modMain::LoadMessage(5151)
                                         : modMain::LoadMessage(5151) + QLatin1Char('(') + KindText() + QLatin1Char(')'));
    EnableButtons(sources.view);
    if (sources.view && !sources.view->table) {
        setTableView(false);
        setSummaryShown(true);
    }
    QString tableFailure;
    // A reload failure wins; the table's reason is used only when the reload said nothing.
    if (!ShowDataTable(sources, &tableFailure) && failure.isEmpty())
        failure = tableFailure;

    if (wasVisible)
        m_page.show();
    // Written on success too, so the empty reason lifts the export and print refusal left by an
    // earlier log.
    m_loadFailure = failure;
    if (failure.isEmpty()) {
        if (!cutShort.isEmpty())
            m_prompts.ShowBox(&m_page, {UserPrompts::AppTitle(), cutShort, QMessageBox::Information});
        return true;
    }
    m_prompts.ShowBox(&m_page,
                      {UserPrompts::AppTitle(), modMain::LoadMessage(9450, failure), QMessageBox::Warning});
    return false;
}

// Only an interval trend has a condensed form; the box shows the form the trend was read in.
void LogBrowse::AfterReload()
{
    const bool interval = m_selectedDataType == IntervalTrend;
    // Read back from the record, because a trend too long for the full table opens condensed
    // whatever m_view asked.
    if (interval)
        m_view.condensed = Interval().CondensedView();
    // Without the blocker setChecked would emit toggled, and CondensedToggled would start a second
    // reload from inside this one.
    const QSignalBlocker quiet(m_page.chkOutline);
    m_page.chkOutline->setChecked(interval && m_view.condensed);
    m_page.chkOutline->setEnabled(interval);
}

void LogBrowse::CondensedToggled(bool checked)
{
    m_view.condensed = checked;
    // Other kinds only keep the flag; an interval trend is reopened at once and, if it no longer
    // loads, Refused tells the page to be left.
    if (m_selectedDataType == IntervalTrend && !OpenLogDetail())
        emit Refused();
}

void LogBrowse::ScrollToAlarmMoment()
{
    if (m_selectedDataType != AlarmTrend || !TableView())
        return;
    // First to the first data row; a trend sampled as an interval trend (Sampling 2) stays there,
    // any other is centred on its alarm moment.
    m_page.vfgBrowse->setTopRow(1);
    if (Alarm().GasBaseInfo(BaseInfoField::Sampling).toInt() != 2)
        CentreAlarmRow(*m_page.vfgBrowse);
}

std::shared_ptr<const TableData> LogBrowse::Table() const
{
    return m_table ? m_table : std::make_shared<TextTable>();
}

LogSources LogBrowse::Sources()
{
    const LogKindViews::Row *view = LogKindViews::Find(m_selectedDataType);
    return LogSources{view, m_selectedSeqNo, Globals::DatabasePath, view ? RecordOf(*view) : nullptr};
}

bool LogBrowse::ShowDataTable(const LogSources &sources, QString *failure)
{
    WaitCursor wait;
    Grid &browse = *m_page.vfgBrowse;
    Grid &summary = *m_page.vfgSummary;
    const LogTable built = LogTables::Build(sources, TableView(), ProgramSwitches::DebugMode());
    // The summary grid always receives a table: a kind without a summary gets a 1x1 empty one and
    // is hidden.
    if (built.summary) {
        summary.ShowTable(built.summary);
    } else {
        // A kind without a summary: one empty cell, hidden.
        summary.ShowTable(std::make_shared<TextTable>(1, 1));
        setSummaryShown(false);
    }
    if (built.table)
        browse.ShowTable(built.table);
    m_table = built.table;
    // A kind without a data table has its grid cleared and its kept table dropped, so Table()
    // gives print and the search an empty one.
    if (sources.view && !sources.view->table) {
        browse.Clear();
        m_table.reset();
    }
    browse.Refresh();
    if (sources.Kind() == AlarmTrend && TableView())
        CentreAlarmRow(browse);
    if (!built.read && failure)
        *failure = built.failure;
    return built.read;
}
