#include "browse/LogBrowse.h"

#include "browse/AlarmRowView.h"
#include "browse/LogBrowsePage.h"
#include "core/LogKindRegistry.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "grid/Grid.h"
#include "grid/TableData.h"
#include "logview/LogTables.h"
#include "logview/TrendFileCheck.h"
#include "widgets/WaitCursor.h"
#include "widgets/UserPrompts.h"
#include "records/LogFields.h"
#include "records/clsAlarm.h"
#include "records/clsAlarmEvent.h"
#include "records/clsHistory.h"
#include "records/clsInterval.h"
#include "records/clsPowerEvent.h"
#include "records/clsSnapShot.h"
#include "records/clsTroubleEvent.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QPushButton>
#include <QRadioButton>

namespace
{
template <typename T> T &Lazy(std::unique_ptr<T> &object)
{
    if (!object)
        object = std::make_unique<T>();
    return *object;
}

enum Button { Print = 0, Export = 2, Summary = 3, Return = 4 };
} // namespace

LogBrowse::LogBrowse(LogBrowsePage &page, UserPrompts &prompts, QObject *parent)
    : QObject(parent), m_page(page), m_prompts(prompts)
{
    m_page.chkOutline->setEnabled(false);
    // The box's state, however changed (click, key, accessibility action), reloads the trend.
    connect(m_page.chkOutline, &QCheckBox::toggled, this, &LogBrowse::CondensedToggled);
}

LogBrowse::~LogBrowse() = default;

void LogBrowse::setSelected(qint32 dataType, qint32 seqNo)
{
    m_selectedDataType = dataType;
    m_selectedSeqNo = seqNo;
}

bool LogBrowse::TableView() const
{
    return m_page.optBrowse[0]->isChecked();
}

void LogBrowse::setTableView(bool on)
{
    // Off means the Table option alone is cleared: no other view is chosen in its place.
    QRadioButton *table = m_page.optBrowse[0];
    table->setAutoExclusive(on);
    table->setChecked(on);
    table->setAutoExclusive(true);
}

clsInterval &LogBrowse::Interval() { return Lazy(m_interval); }
clsAlarm &LogBrowse::Alarm() { return Lazy(m_alarm); }
clsHistory &LogBrowse::History() { return Lazy(m_history); }
clsSnapShot &LogBrowse::SnapShot() { return Lazy(m_snapShot); }
clsAlarmEvent &LogBrowse::AlarmEvent() { return Lazy(m_alarmEvent); }
clsTroubleEvent &LogBrowse::TroubleEvent() { return Lazy(m_troubleEvent); }
clsPowerEvent &LogBrowse::PowerEvent() { return Lazy(m_powerEvent); }

clsLogRecord *LogBrowse::RecordOfKind()
{
    switch (m_selectedDataType) {
    case IntervalTrend:
    case BarHole:
        return &Interval();
    case AlarmTrend:
        return &Alarm();
    case CalibrationHistory:
    case BumpTest:
        return &History();
    case AlarmEvents:
        return &AlarmEvent();
    case TroubleEvents:
        return &TroubleEvent();
    case PowerEvents:
        return &PowerEvent();
    case SnapShotData:
        return &SnapShot();
    default:
        return nullptr;
    }
}

QString LogBrowse::KindText() const
{
    const LogKindRegistry::LogKind *kind = LogKindRegistry::Find(m_selectedDataType);
    if (!kind)
        return QString();
    // Read after the reload: an alarm trend sampled as an interval trend is captioned as one.
    if (m_selectedDataType == AlarmTrend && m_alarm && m_alarm->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2)
        return modMain::LoadMessage(LogKindRegistry::Find(IntervalTrend)->captionId);
    return modMain::LoadMessage(kind->captionId);
}

void LogBrowse::EnableButtons()
{
    const bool known = !KindText().isEmpty();
    m_page.cmdBrowse[Print]->setEnabled(known);
    m_page.cmdBrowse[Export]->setEnabled(known);
    m_page.cmdBrowse[Summary]->setEnabled(known && m_selectedDataType != BarHole);
    m_page.cmdBrowse[Return]->setEnabled(true);
}

bool LogBrowse::OpenLogDetail()
{
    WaitCursor wait;
    const bool wasVisible = m_page.isVisible();
    m_page.hide();

    QString failure;
    TrendFileCheck::Finding trendFile;
    clsLogRecord *record = RecordOfKind();
    if (record) {
        record->ClearDatas();
        record->setSeqNo(m_selectedSeqNo);
        PrepareReload(*record);
        // A log whose rows are gone shows its cleared fields; only a database that cannot be read is
        // reported.
        if (!record->ReLoad()) {
            Db probe;
            if (!probe.Open(Globals::DatabasePath))
                failure = probe.LastError();
        }
        // A trend is never shown as if it were whole: a file cut short is shown as far as it goes (and
        // said so), one that cannot be read at all is refused.
        if (failure.isEmpty())
            trendFile = TrendFinding();
        if (trendFile.Unreadable())
            failure = trendFile.text;
    }
    AfterReload();
    m_page.setTitle(KindText().isEmpty() ? modMain::LoadMessage(5151)
                                         : modMain::LoadMessage(5151) + QLatin1Char('(') + KindText() + QLatin1Char(')'));
    EnableButtons();
    if (m_selectedDataType == BarHole) {
        setTableView(false);
        m_page.vfgSummary->show();
    }
    QString tableFailure;
    if (!ShowDataTable(&tableFailure) && failure.isEmpty())
        failure = tableFailure;

    if (wasVisible)
        m_page.show();
    m_loadFailure = failure;
    if (failure.isEmpty()) {
        if (!trendFile.Whole())
            m_prompts.ShowBox(&m_page, {UserPrompts::AppTitle(), trendFile.text, QMessageBox::Information});
        return true;
    }
    m_prompts.ShowBox(&m_page,
                      {UserPrompts::AppTitle(), modMain::LoadMessage(9450, failure), QMessageBox::Warning});
    return false;
}

void LogBrowse::PrepareReload(clsLogRecord &record)
{
    if (&record == m_interval.get()) {
        m_interval->setCondensedView(m_condensedView);
        m_interval->setExportRawData(m_exportRawData);
    } else if (&record == m_alarm.get()) {
        m_alarm->setExportRawData(m_exportRawData);
    }
}

// Only an interval trend has a condensed form; the box shows the form the trend was read in.
void LogBrowse::AfterReload()
{
    const bool interval = m_selectedDataType == IntervalTrend;
    if (interval)
        m_condensedView = Interval().CondensedView();
    const QSignalBlocker quiet(m_page.chkOutline);
    m_page.chkOutline->setChecked(interval && m_condensedView);
    m_page.chkOutline->setEnabled(interval);
}

void LogBrowse::CondensedToggled(bool checked)
{
    m_condensedView = checked;
    if (m_selectedDataType == IntervalTrend)
        OpenLogDetail();
}

void LogBrowse::ScrollToAlarmMoment()
{
    if (m_selectedDataType != AlarmTrend || !TableView())
        return;
    m_page.vfgBrowse->setTopRow(1);
    if (Alarm().GasBaseInfo(BaseInfoField::Sampling).toInt() != 2)
        CentreAlarmRow(*m_page.vfgBrowse);
}

TrendFileCheck::Finding LogBrowse::TrendFinding() const
{
    if (LogKindRegistry::IsIntervalKind(m_selectedDataType) && m_interval)
        return TrendFileCheck::Check(*m_interval);
    if (m_selectedDataType == AlarmTrend && m_alarm)
        return TrendFileCheck::Check(*m_alarm);
    return {};
}

std::shared_ptr<const TableData> LogBrowse::Table() const
{
    return m_table ? m_table : std::make_shared<TextTable>();
}

LogSources LogBrowse::Sources()
{
    LogSources s;
    s.kind = m_selectedDataType;
    s.seqNo = m_selectedSeqNo;
    s.databasePath = Globals::DatabasePath;
    if (LogKindRegistry::IsIntervalKind(s.kind))
        s.interval = &Interval();
    else if (s.kind == AlarmTrend)
        s.alarm = &Alarm();
    else if (LogKindRegistry::IsHistoryKind(s.kind))
        s.history = &History();
    else if (s.kind == SnapShotData)
        s.snapShot = &SnapShot();
    else if (LogKindRegistry::IsEventKind(s.kind))
        s.eventRecord = RecordOfKind();
    return s;
}

bool LogBrowse::ShowDataTable(QString *failure)
{
    WaitCursor wait;
    Grid &browse = *m_page.vfgBrowse;
    Grid &summary = *m_page.vfgSummary;
    const LogTable built = LogTables::Build(Sources(), TableView());
    if (built.summary) {
        summary.ShowTable(built.summary);
    } else {
        // A kind without a summary: one empty cell, hidden.
        summary.ShowTable(std::make_shared<TextTable>(1, 1));
        summary.setVisible(false);
    }
    if (built.table)
        browse.ShowTable(built.table);
    m_table = built.table;
    if (m_selectedDataType == BarHole) {
        browse.Clear();
        m_table.reset();
    }
    browse.Refresh();
    if (m_selectedDataType == AlarmTrend && TableView())
        CentreAlarmRow(browse);
    if (!built.read && failure)
        *failure = built.failure;
    return built.read;
}
