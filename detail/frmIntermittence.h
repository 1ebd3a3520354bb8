#pragma once
// The alarm-trend detail window: one stored alarm trend as a table with its summary or as a trend
// graph, with print, export and the summary switch. Opened modally for a request (DataType, SeqNo,
// the moment of the chosen event); it takes its size from the opener's window and starts from the view
// the Log Browse page hands it. The object lives for the whole run and remembers its last export path.

#include "browse/BrowseView.h"
#include "core/DatabaseSchema.h"
#include "core/DateValue.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <array>
#include <memory>

class Grid;
class TableData;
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

    // Load and show modally; returns when the window is closed. The window starts from the view handed
    // (its table or graph view, summary and boxes; the default: table view, summary shown, boxes
    // clear); mainSize the starting size in pixels. False when the trend could not be loaded: a message
    // box has said so and the window was not shown.
    bool ShowDetail(const BrowseView &view, const QSize &mainSize);
    // The load sequence alone (ShowDetail runs it before showing); false when the trend could not be
    // read (a message box says so).
    bool Form_Load(const BrowseView &view, const QSize &mainSize);

    // Handlers of the controls: each writes what it changes into the window's view and shows it.
    void optBrowse_Click(int index);
    void chkBrowse_Click(int index, bool ticked);
    void cmbBrowse_Click(int index);
    // 0 Print, 2 Export, 3 Summary, 4 Return. Print and Export answer whether they completed.
    bool cmdBrowse_Click(int index);
    void LayOut();

    // Whether the trend's reloads also write their raw samples to a CSV file in the work folder (the
    // Data page's "Export Raw Data").
    void setExportRawData(bool on) { m_exportRawData = on; }

    // State.
    qint32 RecordType() const { return m_recordType; }
    const BrowseView &View() const { return m_view; }
    clsAlarm &AlarmRecord();
    QString DetailExportPath() const { return m_exportPath; }

    // The controls: the summary and data grids, the graph with its series boxes, the title and the commands.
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
    bool LoadDetailRecord(const BrowseView &handed);
    void FillDetailTable();
    void FillDetailGraph();
    bool Print();
    bool Export();
    bool WriteExport(const QString &path, bool table, int filterIndex);
    bool ExportFailed(const QString &path, const QString &why);
    // Shows the table or the graph as the view says.
    void ShowView();
    bool Sampled2() const;
    void RefreshGraph();

    UserPrompts &m_prompts;
    PrintDevices &m_printers;
    qint32 m_recordType = 0;
    std::unique_ptr<clsAlarm> m_record;
    std::shared_ptr<const TableData> m_table; // the table view's data, as printed
    QString m_exportPath;
    BrowseView m_view;
    QStringList m_zoomChoices; // the zoom list's steps, as the graph's builder gave them
    // Whether the graph loader shows each box (the Graph view shows these, the Table view none).
    std::array<bool, 7> m_boxShown{};
    bool m_exportRawData = false;
};
