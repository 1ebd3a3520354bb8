/*
 * Makes the alarm-trend detail window and the print devices on first use and keeps them for the
 * run. The detail window is built with printDevices(), so the system printers are made then unless
 * setPrintDevices came first.
 */
#include "mainwindow/frmMain.h"

#include "core/DateValue.h"
#include "detail/frmIntermittence.h"
#include "print/PrintDevices.h"

frmIntermittence &frmMain::detailWindow()
{
    if (!m_detail)
        m_detail = new frmIntermittence(prompts(), printDevices(), this);
    return *m_detail;
}

PrintDevices &frmMain::printDevices()
{
    // Devices handed in by a test before this are kept; otherwise the system's are made once,
    // owned by m_systemPrinters.
    if (!m_printDevices) {
        m_systemPrinters = std::make_unique<SystemPrintDevices>();
        m_printDevices = m_systemPrinters.get();
    }
    return *m_printDevices;
}

void frmMain::ShowAlarmTrendDetail(qint32 seqNo, const DateValue &baseDate)
{
    frmIntermittence &detail = detailWindow();
    detail.DetailBaseDate = baseDate;
    detail.DetailSeqNo = seqNo;
    detail.DetailDataType = AlarmTrend;
    detail.ShowDetail(m_browse, size());
}
