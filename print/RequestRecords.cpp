// The record of the request's kind, which the summary and the data table read.
#include "print/frmPrint.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"
#include "records/clsSnapShot.h"

const clsLogRecord *frmPrint::RecordOfKind() const
{
    switch (m_dataType) {
    case IntervalTrend:
    case BarHole:
        return m_intervalData;
    case AlarmTrend:
        return m_alarmData;
    case SnapShotData:
        return m_snapData;
    default:
        return nullptr;
    }
}

// An interval trend counts its data rows and its event rows.
qint64 frmPrint::SummaryDataCount() const
{
    if ((m_dataType == IntervalTrend || m_dataType == BarHole) && m_intervalData)
        return qint64(m_intervalData->DataCount()) + m_intervalData->EventCount();
    if (m_dataType == AlarmTrend && m_alarmData)
        return m_alarmData->DataCount();
    return 0;
}

bool frmPrint::AlarmSampledAsInterval() const
{
    const clsLogRecord *record = m_dataType == AlarmTrend ? RecordOfKind() : nullptr;
    return record && record->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2;
}
