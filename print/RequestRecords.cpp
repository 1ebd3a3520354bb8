// The record of the request's kind, which the summary and the data table read.
#include "print/frmPrint.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"
#include "records/clsSnapShot.h"

const clsLogRecord *frmPrint::RecordOfKind() const
{
    switch (m_dataType) {
    case 1:
    case 9:
        return m_intervalData;
    case 2:
        return m_alarmData;
    case 11:
        return m_snapData;
    default:
        return nullptr;
    }
}

// An interval trend counts its data rows and its event rows.
qint64 frmPrint::SummaryDataCount() const
{
    if ((m_dataType == 1 || m_dataType == 9) && m_intervalData)
        return qint64(m_intervalData->DataCount()) + m_intervalData->EventCount();
    if (m_dataType == 2 && m_alarmData)
        return m_alarmData->DataCount();
    return 0;
}

bool frmPrint::AlarmSampledAsInterval() const
{
    const clsLogRecord *record = m_dataType == 2 ? RecordOfKind() : nullptr;
    return record && record->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2;
}
