#pragma once
// What the Log Browse page's commands need of the main window that owns the page. The page never
// sees the main window itself; the main window implements this and hands it over.

#include <QString>

struct AlarmTrendRequest;
class PrintDevices;
class UserPrompts;

class LogBrowseHost
{
  public:
    virtual ~LogBrowseHost() = default;

    // The path of the last exported file, shared with the Data page's list export.
    virtual QString LastExportPath() const = 0;
    virtual void setLastExportPath(const QString &path) = 0;
    // The main window's layout after the summary grid was shown or hidden.
    virtual void LayOut() = 0;
    // The Data page again (the main window's page command 2).
    virtual void ShowDataPage() = 0;
    // The alarm-trend detail window for the request, shown modally; returns when it is closed.
    virtual void ShowAlarmTrendDetail(const AlarmTrendRequest &request) = 0;
    // How the page asks the user (the save dialog, the progress window while a file is written, the
    // print job's questions), and the printers, surfaces and clock a print job uses.
    virtual UserPrompts &Prompts() = 0;
    virtual PrintDevices &PrintingDevices() = 0;
};
