#include "browse/LogBrowse.h"

#include "browse/EventTables.h"
#include "browse/HistoryTables.h"
#include "browse/LogBrowsePage.h"
#include "browse/SummaryTables.h"
#include "browse/TrendSummaries.h"
#include "browse/TrendTables.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "grid/Grid.h"
#include "widgets/WaitCursor.h"
#include "widgets/MessageBoxes.h"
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

LogBrowse::LogBrowse(LogBrowsePage &page, QObject *parent) : QObject(parent), m_page(page)
{
    m_page.chkOutline->setEnabled(false);
    connect(m_page.chkOutline, &QCheckBox::clicked, this, &LogBrowse::CondensedClicked);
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
    case 1:
    case 9:
        return &Interval();
    case 2:
        return &Alarm();
    case 3:
    case 10:
        return &History();
    case 5:
        return &AlarmEvent();
    case 6:
        return &TroubleEvent();
    case 7:
        return &PowerEvent();
    case 11:
        return &SnapShot();
    default:
        return nullptr;
    }
}

QString LogBrowse::KindText() const
{
    switch (m_selectedDataType) {
    case 1:
        return modMain::LoadMessage(5624);
    case 2:
        // Read after the reload: an alarm trend sampled as an interval trend is captioned as one.
        return modMain::LoadMessage(m_alarm && m_alarm->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2 ? 5624
                                                                                                          : 5625);
    case 3:
        return modMain::LoadMessage(5673);
    case 5:
        return modMain::LoadMessage(5627);
    case 6:
        return modMain::LoadMessage(5628);
    case 7:
        return modMain::LoadMessage(5629);
    case 8:
        return modMain::LoadMessage(5630);
    case 9:
        return modMain::LoadMessage(5677);
    case 10:
        return modMain::LoadMessage(5678);
    case 11:
        return modMain::LoadMessage(5679);
    default:
        return QString();
    }
}

void LogBrowse::EnableButtons()
{
    const bool known = !KindText().isEmpty();
    m_page.cmdBrowse[Print]->setEnabled(known);
    m_page.cmdBrowse[Export]->setEnabled(known);
    m_page.cmdBrowse[Summary]->setEnabled(known && m_selectedDataType != 9);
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
        PrepareReload(*record);
        // A log whose rows are gone shows its cleared fields; only a database that cannot be read is
        // reported.
        if (!record->ReLoad()) {
            Db probe;
            if (!probe.Open(Globals::DatabasePath))
                failure = probe.LastError();
        }
    }
    AfterReload();
    m_page.setTitle(KindText().isEmpty() ? modMain::LoadMessage(5151)
                                         : modMain::LoadMessage(5151) + QLatin1Char('(') + KindText() + QLatin1Char(')'));
    EnableButtons();
    if (m_selectedDataType == 9) {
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
    const bool interval = m_selectedDataType == 1;
    if (interval)
        m_condensedView = Interval().CondensedView();
    const QSignalBlocker quiet(m_page.chkOutline);
    m_page.chkOutline->setChecked(interval && m_condensedView);
    m_page.chkOutline->setEnabled(interval);
}

void LogBrowse::CondensedClicked(bool checked)
{
    m_condensedView = checked;
    if (m_selectedDataType == 1)
        OpenLogDetail();
}

void LogBrowse::ScrollToAlarmMoment()
{
    if (m_selectedDataType != 2 || !TableView())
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
    case 1:
    case 9:
        TrendSummaries::ShowTrendSummary(summary, Interval(), m_selectedDataType);
        break;
    case 2:
        TrendSummaries::ShowAlarmSummary(summary, Alarm());
        break;
    case 3:
    case 10:
        SummaryTables::ShowLogSummary(summary, History());
        break;
    case 5:
    case 6:
    case 7:
        SummaryTables::ShowLogSummary(summary, *RecordOfKind());
        break;
    case 11:
        SummaryTables::ShowSnapShotSummary(summary, SnapShot());
        break;
    case 8:
        break;
    default:
        SummaryTables::HideSummary(summary);
        break;
    }

    bool ok = true;
    if (TableView()) {
        browse.setRedraw(false);
        switch (m_selectedDataType) {
        case 1:
            TrendTables::ShowIntervalTable(browse, summary, Interval());
            break;
        case 2:
            TrendTables::ShowAlarmTable(browse, Alarm());
            break;
        case 3:
        case 10:
            HistoryTables::ShowHistoryTable(browse, History(), m_selectedDataType);
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            ok = EventTables::ShowEventTable(browse, summary, m_selectedDataType, m_selectedSeqNo,
                                             Globals::DatabasePath, failure);
            break;
        case 11:
            HistoryTables::ShowSnapShotTable(browse, SnapShot());
            break;
        default:
            break;
        }
    }
    if (m_selectedDataType == 9)
        browse.Clear();
    browse.setRedraw(true);
    browse.Refresh();
    if (m_selectedDataType == 2 && TableView())
        TrendTables::CentreAlarmRow(browse);
    return ok;
}
