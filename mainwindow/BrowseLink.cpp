/*
 * Serves the Log Browse page by passing each of its requests to the main window. The export path
 * is read from and stored in the window's last-export record. Layout goes to its resize handling,
 * and the Data page opens through the tool-button handler with index 2.
 */
#include "mainwindow/BrowseLink.h"

#include "browse/AlarmTrendSearch.h"
#include "mainwindow/frmMain.h"
#include "widgets/UserPrompts.h"

QString BrowseLink::LastExportPath() const
{
    return m.lastExport().Path();
}

void BrowseLink::setLastExportPath(const QString &path)
{
    m.lastExport().Remember(path);
}

void BrowseLink::LayOut()
{
    m.FormResize();
}

void BrowseLink::ShowDataPage()
{
    m.cmdInst_Click(2);
}

void BrowseLink::ShowAlarmTrendDetail(const AlarmTrendRequest &request)
{
    // Listeners get the request before the window opens the detail for its sequence number and
    // base date.
    emit m.AlarmTrendDetailRequested(request);
    m.ShowAlarmTrendDetail(request.DetailSeqNo, request.DetailBaseDate);
}

UserPrompts &BrowseLink::Prompts()
{
    return m.prompts();
}

PrintDevices &BrowseLink::PrintingDevices()
{
    return m.printDevices();
}
