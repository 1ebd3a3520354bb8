#include "mainwindow/BrowseLink.h"

#include "browse/AlarmTrendSearch.h"
#include "mainwindow/frmMain.h"
#include "widgets/UserPrompts.h"

QString BrowseLink::SaveFileName(const QString &proposed, const QString &filter, int *fileType)
{
    UserPrompts::FileDialog dialog;
    dialog.proposed = proposed;
    dialog.filter = filter;
    dialog.confirmOverwrite = false; // the page asks before it replaces a file, in its own words
    const UserPrompts::FileChoice choice = m.prompts().SaveFile(&m, dialog);
    *fileType = choice.fileType;
    return choice.path;
}

void BrowseLink::BeginFileWriting()
{
    m.prompts().BeginProgress(&m);
}

void BrowseLink::EndFileWriting()
{
    m.prompts().EndProgress();
}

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
