#pragma once
// The alarm-trend detail window: one stored alarm trend as a table with its summary or as a trend
// graph, with print, export and the summary switch. Opened modally for a request (DataType, SeqNo,
// the moment of the chosen event); it takes its size from the opener's window and its view settings
// from the Log Browse page. The object lives for the whole run and remembers its last export path.

#include "core/DatabaseSchema.h"
#include "core/DateValue.h"

#include <QDialog>
#include <QIcon>
#include <array>
#include <memory>

class Grid;
class TableData;
class LogBrowsePage;
class PrintDevices;
class UserPrompts;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class clsAlarm;
class uclQlmGraph;

class frmIntermittence : public QDialog
{
    Q_OBJECT
  public:
    // The prompts ask and say what the window's commands need; print jobs go to the devices.
    frmIntermittence(UserPrompts &prompts, PrintDevices &printers, QWidget *parent = nullptr);
    ~frmIntermittence() override;

    // The request.
    qint32 DetailDataType = AlarmTrend;
    qint32 DetailSeqNo = 0;
    DateValue DetailBaseDate;

    // Load and show modally; returns when the window is closed. The page gives the view settings (none:
    // table view, summary shown, boxes clear); mainSize the starting size in pixels. False when the
    // trend could not be loaded: a message box has said so and the window was not shown.
    bool ShowDetail(const LogBrowsePage *page, const QSize &mainSize);
    // The load sequence alone (ShowDetail runs it before showing); false when the trend could not be
    // read (a message box says so).
    bool Form_Load(const LogBrowsePage *page, const QSize &mainSize);

    // Handlers of the controls.
    void optBrowse_Click(int index);
    void chkBrowse_Click(int index);
    void cmbBrowse_Click();
    // 0 Print, 2 Export, 3 Summary, 4 Return. Print and Export answer whether they completed.
    bool cmdBrowse_Click(int index);
    void LayOut();

    // State.
    qint32 RecordType() const { return m_recordType; }
    clsAlarm &AlarmRecord();
    QString DetailExportPath() const { return m_exportPath; }

    // Controls, by their specified names.
    QGroupBox *fraMenu = nullptr;
    std::array<QRadioButton *, 2> optBrowse{};
    Grid *vfgSummary = nullptr;
    Grid *vfgBrowse = nullptr;
    uclQlmGraph *qlmGraph = nullptr;
    std::array<QCheckBox *, 7> chkBrowse{}; // 0-3 series, 4 unused, 5 Event, 6 Cursor
    QLabel *lblTitle1 = nullptr;
    QComboBox *cmbBrowse = nullptr;
    std::array<QPushButton *, 5> cmdBrowse{}; // 0 Print, 2 Export, 3 Summary, 4 Return

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void MakeControls();
    void SetTexts();
    bool LoadDetailRecord(const LogBrowsePage *page);
    void FillDetailTable();
    void FillDetailGraph();
    bool Print();
    bool Export();
    bool WriteExport(const QString &path, bool table, int filterIndex);
    bool ExportFailed(const QString &path, const QString &why);
    bool TableSelected() const;
    bool Sampled2() const;
    void RefreshGraph();

    UserPrompts &m_prompts;
    PrintDevices &m_printers;
    qint32 m_recordType = 0;
    std::unique_ptr<clsAlarm> m_record;
    std::shared_ptr<const TableData> m_table; // the table view's data, as printed
    QString m_exportPath;
    // Whether the graph loader shows each box (the Graph view shows these, the Table view none).
    std::array<bool, 7> m_boxShown{};
    bool m_summaryShown = true;
};
