#pragma once

#include "core/DatabaseSchema.h"
#include "core/DateValue.h"
#include "graph/GraphData.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

class PrintDevices;
class PrintSurface;
class UserPrompts;
class TableData;
class clsLogRecord;
namespace PrintKinds
{
struct Row;
}

// The print engine: loaded for one request, never shown. The caller sets the request members and
// calls GoPrinter; the engine lets the user choose a printer, prints the page header and the report
// of the request's kind, ends the document and unloads, making the printer that was current before
// current again. A failure inside the job drops the document and says so in a message box.
class frmPrint : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int Columns = 11;

    // Loading: remembers the current printer and takes the common font for its controls. The prompts
    // say a failed job and ask for a PDF file's name; the devices choose the printer, open its surface
    // and give the page headers' time.
    frmPrint(UserPrompts &prompts, PrintDevices &devices, QWidget *parent = nullptr);
    ~frmPrint() override;

    // The request.
    qint32 DataType() const { return m_dataType; }
    void setDataType(qint32 dataType) { m_dataType = dataType; }
    qint16 PrintType() const { return m_printType; }
    void setPrintType(qint16 printType) { m_printType = printType; }
    qint32 SeqNo() const { return m_seqNo; }
    void setSeqNo(qint32 seqNo) { m_seqNo = seqNo; }
    // The reloaded record of the log, of its kind's record class (the summary, the data table's heading
    // and the graph read it); the kinds read straight from the database need none.
    void setRecord(const clsLogRecord *record) { m_record = record; }
    // The table the data table report prints: the table data the caller's view shows (row 0 its
    // heading row).
    void setTable(std::shared_ptr<const TableData> table);

    // Runs the job of the request; returns when it is over and the engine has unloaded.
    void GoPrinter();

    bool IsLoaded() const { return m_loaded; }
    qint16 SavedPrinterIndex() const { return m_savedPrinterIndex; }

    // Layout operations the report bodies share.
    void PrintPageHeader(PrintSurface &surface);
    void PrintRow(PrintSurface &surface, const QStringList &row);
    // A rule across the printable width 30 twips below the print position, which it leaves at the
    // line's right end.
    void PrintRule(PrintSurface &surface, int drawWidth = 1);
    // Whether a table must break its page after a row (the last row never does).
    static bool PageBreakDue(const PrintSurface &surface, bool lastRow);
    // A new page with its header; the table continues a tenth of the printable width from the top.
    bool BreakPage(PrintSurface &surface);

    // Space kept between two texts of a row.
    static constexpr double TextGap = 60;
    // Widens each of the first columns whose widest text (with a gap each side) it cannot hold, moving
    // the columns to its right over, as far as the printable width allows; what the page cannot give
    // is left to PrintRow's smaller steps.
    void WidenColumnsToTexts(const PrintSurface &surface, const QStringList &widest);

    std::array<double, Columns> &ColumnEdges() { return m_columnEdges; }
    std::array<int, Columns> &ColumnAlign() { return m_columnAlign; }

    // Report bodies (each kind's is named in print/PrintKinds); false (LastFailure says why) when the
    // report cannot be printed whole.
    bool PrintSummary(PrintSurface &surface);
    // The summary, then the graph of a graph report or else the data table.
    bool PrintTrendReport(PrintSurface &surface);
    // The summary of a record of the request's DataType with its data count.
    void PrintSummaryOf(PrintSurface &surface, const clsLogRecord &record, qint64 dataCount);
    bool PrintDataTable(PrintSurface &surface);
    bool PrintEventReport(PrintSurface &surface);
    bool PrintHistory(PrintSurface &surface);
    // A graph report: the alarm trend's graph set up before the printer is chosen, then drawn below
    // the summary.
    bool BuildTrendGraph();
    bool PrintTrendGraph(PrintSurface &surface);
    const Graph::Model &PrintedGraph() const { return m_graph; }
    QString LastFailure() const { return m_failure; }

    // The texts of the report title by DataType ("  (Interval Trend)" ...).
    QString ReportTitleSuffix() const;


  private:
    void FindDefaultPrinter();
    void Unload();
    // The job after the choice: header, body, end of the document; false with LastFailure set.
    bool PrintJob(PrintSurface &surface);
    bool PrintBody(PrintSurface &surface);
    bool IsGraphReport() const;
    // The print row of the request's kind; nullptr for a type without one.
    const PrintKinds::Row *KindRow() const;
    void ReportFailure(const QString &why);
    // The present time of the page headers.
    DateValue Now() const;
    bool Fail(const QString &why)
    {
        m_failure = why;
        return false;
    }
    // The record the summary and the data table read (nullptr when none was set).
    const clsLogRecord *Record() const { return m_record; }
    // An alarm trend (a kind whose summary dates its alarm moment) that the instrument recorded with
    // interval sampling.
    bool AlarmSampledAsInterval() const;
    // Data rows shown as the summary's data count, as the kind counts them.
    qint64 SummaryDataCount() const;
    void PrintTrendHeading(PrintSurface &surface, const clsLogRecord &record);

    UserPrompts &m_prompts;
    PrintDevices &m_devices;
    qint32 m_dataType = 0;
    qint16 m_printType = 0;
    qint32 m_seqNo = 0;
    const clsLogRecord *m_record = nullptr;
    std::shared_ptr<const TableData> m_table;

    bool m_loaded = true;
    qint16 m_savedPrinterIndex = -1;
    std::array<double, Columns> m_columnEdges{};
    std::array<int, Columns> m_columnAlign{};
    QString m_failure;
    Graph::Model m_graph;
};
