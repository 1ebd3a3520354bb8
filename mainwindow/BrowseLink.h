#pragma once

#include "browse/LogBrowseHost.h"

class DataPageLink;
class frmMain;

// The main window's side of the Log Browse page: its save dialog, progress window, layout, the Data
// page and the alarm-trend detail request. The file writing and the last export path are the ones
// the Data page's list export uses.
class BrowseLink : public LogBrowseHost
{
  public:
    BrowseLink(frmMain &main, DataPageLink &shared) : m(main), m_shared(shared) {}

    QString SaveFileName(const QString &proposed, const QString &filter, int *fileType) override;
    void BeginFileWriting() override;
    void EndFileWriting() override;
    QString LastExportPath() const override;
    void setLastExportPath(const QString &path) override;
    void LayOut() override;
    void ShowDataPage() override;
    void ShowAlarmTrendDetail(const AlarmTrendRequest &request) override;

  private:
    frmMain &m;
    DataPageLink &m_shared;
};
