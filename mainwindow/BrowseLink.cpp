#include "mainwindow/BrowseLink.h"

#include "browse/AlarmTrendSearch.h"
#include "mainwindow/DataPageLink.h"
#include "mainwindow/frmMain.h"

#include <QFileDialog>

QString BrowseLink::SaveFileName(const QString &proposed, const QString &filter, int *fileType)
{
    if (m.ExportSaveDialog)
        return m.ExportSaveDialog(proposed, filter, fileType);
    // The page asks before it replaces a file, in its own words.
    QString chosen;
    const QString path = QFileDialog::getSaveFileName(&m, QString(), proposed, filter, &chosen,
                                                      QFileDialog::DontConfirmOverwrite);
    *fileType = qMax(1, int(filter.split(QStringLiteral(";;")).indexOf(chosen)) + 1);
    return path;
}

void BrowseLink::BeginFileWriting()
{
    m_shared.BeginFileWriting();
}

void BrowseLink::EndFileWriting()
{
    m_shared.EndFileWriting();
}

QString BrowseLink::LastExportPath() const
{
    return m_shared.LastExportPath();
}

void BrowseLink::setLastExportPath(const QString &path)
{
    m_shared.setLastExportPath(path);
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
    m.DetailDataType = request.DetailDataType;
    m.DetailSeqNo = request.DetailSeqNo;
    m.DetailBaseDate = request.DetailBaseDate;
    emit m.AlarmTrendDetailRequested();
}
