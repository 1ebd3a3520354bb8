#pragma once
// Opening a stored log on the Log Browse page: the record object of its kind is reloaded and the
// page's summary and data grids are built from it, as the kind's row of views says
// (logview/LogKindViews). The main window keeps one LogBrowse, and with it one record object per
// record class, reused by every open of that class.

#include "browse/BrowseView.h"
#include "logview/LogSources.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class LogBrowsePage;
class TableData;
class UserPrompts;
class clsAlarm;
class clsInterval;
class clsLogRecord;

class LogBrowse : public QObject
{
    Q_OBJECT
  public:
    // A log that does not load whole is reported through `prompts`.
    LogBrowse(LogBrowsePage &page, UserPrompts &prompts, QObject *parent = nullptr);
    ~LogBrowse() override;

    // The log chosen on the Data page: its DataType and Log_Head.SeqNo (0 when none).
    qint32 SelectedDataType() const { return m_selectedDataType; }
    qint32 SelectedSeqNo() const { return m_selectedSeqNo; }
    void setSelected(qint32 dataType, qint32 seqNo);

    // How the page shows the log (what the alarm-trend detail window opened from it starts with). The
    // page has no graph: its graph boxes stay clear and its zoom 1.
    const BrowseView &View() const { return m_view; }

    // The condensed form of an interval trend: the first and last row of every run of equal rows.
    // The page's "Condensed" box shows it and, ticked or cleared, reloads the open interval trend in
    // that form; "View Data" sets it from the user's setting before each opening. A trend too long
    // for the full table opens condensed whatever is asked.
    bool CondensedView() const { return m_view.condensed; }
    void setCondensedView(bool on) { m_view.condensed = on; }
    // Whether the next trend reloads (here and in the detail window) also write their raw samples to a
    // CSV file in the work folder.
    bool ExportRawData() const { return m_exportRawData; }
    void setExportRawData(bool on) { m_exportRawData = on; }

    // The table view: off only for a bar hole, whose page shows its summary alone.
    bool TableView() const { return m_view.table; }
    void setTableView(bool on) { m_view.table = on; }
    // The summary grid, shown or hidden at once (the Summary button; a bar hole shows it).
    void setSummaryShown(bool on);

    // Opens the selected log on the page. False when its rows or its trend file could not be read: a
    // message box says why, and the log is not to be shown (the page holds what was read). A trend
    // file cut short opens with a box that says how many samples are shown of how many.
    bool OpenLogDetail();
    // Why the log on the page did not load; "" when it did (a trend cut short did). Export and print
    // refuse such a log.
    QString LoadFailure() const { return m_loadFailure; }
    // Builds the summary grid and, in the table view, the data grid of the log from its reloaded
    // record.
    bool ShowDataTable(const LogSources &sources, QString *failure = nullptr);

    // The data table the page shows, as the builders made it (an empty table when none is shown): what
    // print prints and the alarm-trend search reads.
    std::shared_ptr<const TableData> Table() const;

    // After the page is shown and laid out: an alarm trend's table scrolls to its top and, unless the
    // trend was sampled as an interval trend, on so that its alarm moment stands in the middle.
    void ScrollToAlarmMoment();

    // The kind's text in the page caption, e.g. "Interval Trend"; "" for an unknown kind.
    QString KindText() const;

    // What the builders of the selected log read: its kind's row, key and record object.
    LogSources Sources();

    // The record objects of the trend kinds (what the alarm-trend search and the file types read),
    // created empty on first use.
    clsInterval &Interval();
    clsAlarm &Alarm();

  signals:
    // The open log, reloaded in the other form by the Condensed box, could not be read (its box said
    // why): the page is to be left.
    void Refused();

  private:
    // The record object of a kind's record class, created empty on first use; nullptr for a kind read
    // straight from the database.
    clsLogRecord *RecordOf(const LogKindViews::Row &view);
    // The record of a kind made so far; nullptr before its first use.
    const clsLogRecord *MadeRecordOf(qint32 type) const;
    void EnableButtons(const LogKindViews::Row *view);
    // The interval trend's condensed form, as its reload read it, back on the page's box.
    void AfterReload();
    void CondensedToggled(bool checked);
    // The page's view before the first log: the table view, its summary hidden.
    static BrowseView PageStart();

    LogBrowsePage &m_page;
    UserPrompts &m_prompts;
    qint32 m_selectedDataType = 0;
    qint32 m_selectedSeqNo = 0;
    QString m_loadFailure;
    std::shared_ptr<const TableData> m_table;
    BrowseView m_view = PageStart();
    bool m_exportRawData = false;
    // One record per record class, by the factory of the kinds' rows.
    struct KeptRecord {
        std::unique_ptr<clsLogRecord> (*make)();
        std::unique_ptr<clsLogRecord> record;
    };
    std::vector<KeptRecord> m_records;
};
