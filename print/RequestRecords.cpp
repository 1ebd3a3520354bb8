// The record of the request's kind, which the summary and the data table read.
#include "print/frmPrint.h"
#include "records/clsSnapShot.h"

const clsLogRecord *frmPrint::RecordOfKind() const
{
    switch (m_dataType) {
    case 11:
        return m_snapData;
    default:
        return nullptr;
    }
}

qint64 frmPrint::SummaryDataCount() const
{
    return 0;
}

bool frmPrint::AlarmSampledAsInterval() const
{
    const clsLogRecord *record = m_dataType == 2 ? RecordOfKind() : nullptr;
    return record && record->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2;
}
