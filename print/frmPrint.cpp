/*
 * Runs one print request from start to end. The constructor remembers where the current printer
 * stands in the collection. GoPrinter builds a graph when the report needs one, lets PrintDevices
 * choose and open a printer, and prints the header and body through PrintJob. Every path out of
 * GoPrinter goes through Unload, which makes the remembered printer current again. Failures gather
 * in m_failure and reach the user as one warning box.
 */
#include "print/frmPrint.h"

#include "widgets/WaitCursor.h"

#include "core/Messages.h"
#include "graph/PrintSurface.h"
#include "print/PrintDevices.h"
#include "widgets/UserPrompts.h"
#include "widgets/CommonFont.h"
#include "grid/TableData.h"
#include "print/Printers.h"

#include <QMessageBox>

frmPrint::frmPrint(UserPrompts &prompts, PrintDevices &devices, QWidget *parent)
    : QWidget(parent), m_prompts(prompts), m_devices(devices)
{
    setObjectName(QStringLiteral("frmPrint"));
    FindDefaultPrinter();
    ApplyCommonFont(this);
}

frmPrint::~frmPrint()
{
    Unload();
}

void frmPrint::setTable(std::shared_ptr<const TableData> table)
{
    m_table = std::move(table);
}

// The current printer's place in the collection; the last of several equal names.
void frmPrint::FindDefaultPrinter()
{
    m_savedPrinterIndex = -1;
    const QStringList names = Printers::DeviceNames();
    const QString current = Printers::CurrentDeviceName();
    // The loop has no break: with Same, Other, Same and Same current, the index ends at 2. A name
    // not in the list leaves -1, and Unload then restores nothing.
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == current)
            m_savedPrinterIndex = static_cast<qint16>(i);
}

void frmPrint::Unload()
{
    // The destructor calls Unload again after GoPrinter has; this flag makes the second call do
    // nothing.
    if (!m_loaded)
        return;
    m_loaded = false;
    // The collection may have shrunk since loading, so an index past its end is not set.
    if (m_savedPrinterIndex >= 0 && m_savedPrinterIndex < Printers::Count())
        Printers::SetCurrent(m_savedPrinterIndex);
}

void frmPrint::GoPrinter()
{
    m_failure.clear();
    if (IsGraphReport() && !BuildTrendGraph()) {
        ReportFailure(m_failure);
        Unload();
        return;
    }
    const qint16 selNo = m_devices.ChoosePrinter(parentWidget());
    // A negative number is a cancelled choice and is left without a message.
    if (selNo < 0) {
        Unload();
        return;
    }
    // The close box could once leave the index of an earlier use behind; a printer that has gone
    // since is said, not passed over.
    if (!Printers::SetCurrent(selNo)) {
        ReportFailure(modMain::LoadMessage(9423, selNo));
        Unload();
        return;
    }
    QString failure;
    std::unique_ptr<PrintSurface> surface = m_devices.Open(selNo, m_prompts, parentWidget(), &failure);
    if (!surface) {
        // An empty text, as after a dropped PDF file dialog, ends the job without a box.
        if (!failure.isEmpty())
            ReportFailure(failure);
        Unload();
        return;
    }
    bool printed = false;
    {
        // The wait cursor ends with this block, before any message box is shown.
        WaitCursor hourglass;
        printed = PrintJob(*surface);
    }
    if (!printed)
        ReportFailure(m_failure);
    Unload();
}

bool frmPrint::PrintJob(PrintSurface &surface)
{
    PrintPageHeader(surface);
    const bool bodyPrinted = PrintBody(surface);
    if (bodyPrinted && !surface.Failed() && surface.EndDoc())
        return true;
    // Nothing half printed leaves: the document is dropped.
    surface.KillDoc();
    // A body that failed has already set m_failure through Fail; only a surface failure is worded
    // here.
    if (bodyPrinted)
        m_failure = surface.FailureText().isEmpty() ? modMain::LoadMessage(9428) : surface.FailureText();
    return false;
}

bool frmPrint::PrintTrendReport(PrintSurface &surface)
{
    if (IsGraphReport())
        return PrintSummary(surface) && PrintTrendGraph(surface);
    return PrintSummary(surface) && PrintDataTable(surface);
}

void frmPrint::ReportFailure(const QString &why)
{
    m_prompts.Tell(parentWidget(), modMain::LoadMessage(5161), modMain::LoadMessage(9421, why), QMessageBox::Warning);
}

DateValue frmPrint::Now() const
{
    return m_devices.Now();
}
