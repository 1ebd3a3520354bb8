#pragma once

#include "browse/LogBrowseHost.h"

class frmMain;

// The main window's side of the Log Browse page: its save dialog and progress window (the window's
// prompts), layout, the Data page, the alarm-trend detail request and the print devices. The last export path is the one
// the Data page's list export uses.
class BrowseLink : public LogBrowseHost
{
  public:
    explicit BrowseLink(frmMain &main) : m(main) {}

    QString LastExportPath() const override;
    void setLastExportPath(const QString &path) override;
    void LayOut() override;
    void ShowDataPage() override;
    void ShowAlarmTrendDetail(const AlarmTrendRequest &request) override;
    UserPrompts &Prompts() override;
    PrintDevices &PrintingDevices() override;

  private:
    frmMain &m;
};
