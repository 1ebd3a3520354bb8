#include "mainwindow/frmMain.h"

#include "core/DateValue.h"
#include "detail/frmIntermittence.h"

frmIntermittence &frmMain::detailWindow()
{
    if (!m_detail)
        m_detail = new frmIntermittence(this);
    return *m_detail;
}

void frmMain::ShowAlarmTrendDetail(qint32 seqNo, const DateValue &baseDate)
{
    DetailDataType = 2;
    DetailSeqNo = seqNo;
    DetailBaseDate = baseDate;
    frmIntermittence &detail = detailWindow();
    detail.DetailBaseDate = baseDate;
    detail.DetailSeqNo = seqNo;
    detail.DetailDataType = 2;
    detail.ShowDetail(m_browse, size());
}
