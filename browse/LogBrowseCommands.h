#pragma once
// The Log Browse page's buttons (Print, Export, Summary, Return) and its data grid's mouse: an event
// cell of an interval-trend table opens the alarm trend recorded at that moment.

#include "logview/ExportText.h"

#include <QObject>
#include <QString>

class LogBrowse;
class LogBrowseHost;
class LogBrowsePage;

class LogBrowseCommands : public QObject
{
    Q_OBJECT
  public:
    enum Button { Print = 0, Export = 2, Summary = 3, Return = 4 };

    // Connects the page's buttons and its data grid's mouse events.
    LogBrowseCommands(LogBrowse &browse, LogBrowsePage &page, LogBrowseHost &host, QObject *parent = nullptr);

    void cmdBrowse_Click(int index);
    // A table report of the log; a failed job says so in the print engine's message box.
    void PrintLog();
    // False when the export did not complete (cancelled, refused or failed; a failure has said so in
    // a message box).
    bool ExportLog();
    void ToggleSummary();

    // The catalogue text of the save dialog's file types for the log on the page.
    QString FileTypes() const;

    void vfgBrowse_MouseDown(int button);
    void vfgBrowse_MouseMove();

  private:
    bool FailedExport(const QString &text);
    // The record of a trend (a kind with a trend file) loaded again when it holds another log than the
    // page's; false with the reason when it could not be read.
    bool LoadTrendRecord(const LogSources &sources, QString *failure);

    LogBrowse &m_browse;
    LogBrowsePage &m_page;
    LogBrowseHost &m_host;
};
