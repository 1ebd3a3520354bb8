#include "print/frmPrint.h"

#include "widgets/WaitCursor.h"

#include "core/Messages.h"
#include "graph/PrintSurface.h"
#include "widgets/MessageBoxes.h"
#include "widgets/CommonFont.h"
#include "print/PrintTargets.h"
#include "print/PrintedTable.h"
#include "print/Printers.h"
#include "print/frmSetPrinter.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace
{
frmPrint::Hooks DefaultHooks()
{
    frmPrint::Hooks hooks;
    hooks.ChoosePrinter = [] {
        frmSetPrinter choice;
        choice.exec();
        return frmSetPrinter::SelNo();
    };
    hooks.MakeSurface = [](int printerIndex, QString *failure) {
        return PrintTargets::Open(printerIndex, failure);
    };
    hooks.Now = [] { return DateValue::now(); };
    // Through the shared boxes, so the pages' tests answer a failed print like any other box.
    hooks.ShowFailure = [](const QString &text) {
        MessageBoxes::Request box;
        box.title = modMain::LoadMessage(5161);
        box.text = text;
        box.icon = QMessageBox::Warning;
        MessageBoxes::Show(QApplication::activeWindow(), box);
    };
    return hooks;
}

frmPrint::Hooks &CurrentHooks()
{
    static frmPrint::Hooks hooks = DefaultHooks();
    return hooks;
}

} // namespace

frmPrint::Override::Override(Hooks hooks) : m_previous(CurrentHooks())
{
    // A hook left empty keeps the one in force.
    Hooks &current = CurrentHooks();
    if (hooks.ChoosePrinter)
        current.ChoosePrinter = std::move(hooks.ChoosePrinter);
    if (hooks.MakeSurface)
        current.MakeSurface = std::move(hooks.MakeSurface);
    if (hooks.Now)
        current.Now = std::move(hooks.Now);
    if (hooks.ShowFailure)
        current.ShowFailure = std::move(hooks.ShowFailure);
}

frmPrint::Override::~Override()
{
    CurrentHooks() = std::move(m_previous);
}

frmPrint::frmPrint(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    FindDefaultPrinter();
    ApplyCommonFont(this);
}

frmPrint::~frmPrint()
{
    Unload();
}

void frmPrint::setTable(std::unique_ptr<PrintedTable> table)
{
    m_table = std::move(table);
}

// The current printer's place in the collection; the last of several equal names.
void frmPrint::FindDefaultPrinter()
{
    m_savedPrinterIndex = -1;
    const QStringList names = Printers::DeviceNames();
    const QString current = Printers::CurrentDeviceName();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == current)
            m_savedPrinterIndex = static_cast<qint16>(i);
}

void frmPrint::Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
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
    const qint16 selNo = CurrentHooks().ChoosePrinter();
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
    std::unique_ptr<PrintSurface> surface = CurrentHooks().MakeSurface(selNo, &failure);
    if (!surface) {
        if (!failure.isEmpty())
            ReportFailure(failure);
        Unload();
        return;
    }
    bool printed = false;
    {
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
    if (bodyPrinted)
        m_failure = surface.FailureText().isEmpty() ? modMain::LoadMessage(9428) : surface.FailureText();
    return false;
}

bool frmPrint::PrintBody(PrintSurface &surface)
{
    switch (m_dataType) {
    case 1:
    case 2:
    case 11:
        if (IsGraphReport())
            return PrintSummary(surface) && PrintTrendGraph(surface);
        return PrintSummary(surface) && PrintDataTable(surface);
    case 9:
        return PrintSummary(surface);
    case 3:
    case 10:
        return PrintHistory(surface);
    default:
        return PrintEventReport(surface);
    }
}

void frmPrint::ReportFailure(const QString &why)
{
    CurrentHooks().ShowFailure(modMain::LoadMessage(9421, why));
}

DateValue frmPrint::Now()
{
    return CurrentHooks().Now();
}
