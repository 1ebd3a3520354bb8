#include "browse/LogBrowse.h"

#include "browse/EventTables.h"
#include "browse/HistoryTables.h"
#include "browse/LogBrowsePage.h"
#include "browse/SummaryTables.h"
#include "browse/TrendSummaries.h"
#include "browse/TrendTables.h"
#include "core/LogKindRegistry.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "grid/Grid.h"
#include "grid/WaitCursor.h"
#include "grid/MessageBoxes.h"
#include "records/LogFields.h"
#include "records/clsAlarm.h"
#include "records/clsAlarmEvent.h"
#include "records/clsHistory.h"
#include "records/clsInterval.h"
#include "records/clsPowerEvent.h"
#include "records/clsSnapShot.h"
#include "records/clsTroubleEvent.h"

#include <QApplication>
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

LogBrowse::LogBrowse(LogBrowsePage &page, QObject *parent) : QObject(parent), m_page(page) {}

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
    clsLogRecord *record = RecordOfKind();
    if (record) {
        record->ClearDatas();
        record->setSeqNo(m_selectedSeqNo);
        // A log whose rows are gone shows its cleared fields; only a database that cannot be read is
        // reported.
        if (!record->ReLoad()) {
            Db probe;
            if (!probe.Open(Globals::DatabasePath))
                failure = probe.LastError();
        }
    }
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
    if (failure.isEmpty())
        return true;
    MessageBoxes::Show(&m_page, {MessageBoxes::AppTitle, modMain::LoadMessage(9450, failure), QMessageBox::Warning});
    return false;
}

void LogBrowse::ScrollToAlarmMoment()
{
    if (m_selectedDataType != AlarmTrend || !TableView())
        return;
    m_page.vfgBrowse->setTopRow(1);
    if (Alarm().GasBaseInfo(BaseInfoField::Sampling).toInt() != 2)
        TrendTables::CentreAlarmRow(*m_page.vfgBrowse);
}

bool LogBrowse::ShowDataTable(QString *failure)
{
    WaitCursor wait;
    Grid &browse = *m_page.vfgBrowse;
    Grid &summary = *m_page.vfgSummary;
    for (int c = 0; c < browse.Cols(); ++c)
        browse.setColHidden(c, false);

    switch (m_selectedDataType) {
    case IntervalTrend:
    case BarHole:
        TrendSummaries::ShowTrendSummary(summary, Interval(), m_selectedDataType);
        break;
    case AlarmTrend:
        TrendSummaries::ShowAlarmSummary(summary, Alarm());
        break;
    case CalibrationHistory:
    case BumpTest:
        SummaryTables::ShowLogSummary(summary, History());
        break;
    case AlarmEvents:
    case TroubleEvents:
    case PowerEvents:
        SummaryTables::ShowLogSummary(summary, *RecordOfKind());
        break;
    case SnapShotData:
        SummaryTables::ShowSnapShotSummary(summary, SnapShot());
        break;
    case SensorChangeHistory:
        break;
    default:
        SummaryTables::HideSummary(summary);
        break;
    }

    bool ok = true;
    if (TableView()) {
        browse.setRedraw(false);
        switch (m_selectedDataType) {
        case IntervalTrend:
            TrendTables::ShowIntervalTable(browse, summary, Interval());
            break;
        case AlarmTrend:
            TrendTables::ShowAlarmTable(browse, Alarm());
            break;
        case CalibrationHistory:
        case BumpTest:
            HistoryTables::ShowHistoryTable(browse, History(), m_selectedDataType);
            break;
        case AlarmEvents:
        case TroubleEvents:
        case PowerEvents:
        case SensorChangeHistory:
            ok = EventTables::ShowEventTable(browse, summary, m_selectedDataType, m_selectedSeqNo,
                                             Globals::DatabasePath, failure);
            break;
        case SnapShotData:
            HistoryTables::ShowSnapShotTable(browse, SnapShot());
            break;
        default:
            break;
        }
    }
    if (m_selectedDataType == BarHole)
        browse.Clear();
    browse.setRedraw(true);
    browse.Refresh();
    if (m_selectedDataType == AlarmTrend && TableView())
        TrendTables::CentreAlarmRow(browse);
    return ok;
}
