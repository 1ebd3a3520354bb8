/*
 * Opens the surface a report prints on: either a QPrinter for a named device, or a QPdfWriter
 * writing into a whole-file save that the user names in a dialog. Each surface class lists the
 * base that owns its device before PainterSurface, so the device exists before the painter is
 * given its pointer and outlives the painter. The PDF surface settles the file in EndDoc and
 * KillDoc: the file is committed only when painting ended well, and is otherwise cancelled.
 * SystemPrintDevices forwards its opening to PrintTargets::Open, and lets the user pick a printer
 * through frmSetPrinter.
 */
#include "print/PrintTargets.h"

#include "core/FileSave.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "graph/PainterSurface.h"
#include "print/PrintDevices.h"
#include "print/Printers.h"
#include "print/frmSetPrinter.h"
#include "widgets/UserPrompts.h"

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
// The device lives as long as the surface that paints on it, and is made before it.
template <typename Device> struct DeviceHolder {
    std::unique_ptr<Device> device;
};

// Bases are built in the order they are listed, so listing PainterSurface first would hand it
// device.get() before the holder's pointer is set.
class PrinterSurface : private DeviceHolder<QPrinter>, public PainterSurface
{
  public:
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer)
        : DeviceHolder<QPrinter>{std::move(printer)}, PainterSurface(device.get())
    {
    }
    // The pages printed so far do not go to the printer.
    void KillDoc() override
    {
        // The printer job is aborted first, then the painter's own teardown runs.
        device->abort();
        PainterSurface::KillDoc();
    }
};

// The PDF is written beside the chosen file and takes its place only when the whole document was
// written: a failed or dropped report leaves a file of that name as it was.
struct PdfFile {
    std::unique_ptr<FileSave::WholeFile> file;
    std::unique_ptr<QPdfWriter> writer;
};

// The same base order as PrinterSurface: the file and the writer exist before PainterSurface
// receives writer.get().
class PdfFileSurface : private PdfFile, public PainterSurface
{
  public:
    explicit PdfFileSurface(PdfFile pdf) : PdfFile(std::move(pdf)), PainterSurface(writer.get()) {}
    bool EndDoc() override
    {
        // When painting failed, cancelling leaves any existing file of that name untouched.
        if (!PainterSurface::EndDoc()) {
            file->Cancel();
            return false;
        }
        // When painting succeeded but the file cannot take its place, the surface is marked failed
        // so that callers see Failed() and can read FailureText().
        if (!file->Commit()) {
            MarkFailed();
            return false;
        }
        return true;
    }
    void KillDoc() override
    {
        // Painting is ended before the file is cancelled, so the writer does not write into a
        // cancelled file.
        PainterSurface::KillDoc();
        file->Cancel();
    }
    QString FailureText() const override
    {
        // With no reason recorded by the file, the text is empty.
        return file->Reason().isEmpty() ? QString() : FileSave::FailureText(file->Path(), file->Reason());
    }
};

// Fails with message 9423, which names the device, when no printer has that name. It fails with
// 9428 when the painter cannot start on the printer.
std::unique_ptr<PrintSurface> OpenPrinter(const QString &deviceName, QString *failure)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
    if (info.isNull()) {
        *failure = modMain::LoadMessage(9423, deviceName);
        return nullptr;
    }
    // High resolution gives the printer its device resolution rather than the screen's.
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setPageOrientation(QPageLayout::Portrait); // a printer that refuses keeps its own
    auto surface = std::make_unique<PrinterSurface>(std::move(printer));
    if (surface->Failed()) {
        *failure = modMain::LoadMessage(9428);
        return nullptr;
    }
    return surface;
}
} // namespace

namespace PrintTargets
{
std::unique_ptr<PrintSurface> OpenPdfFile(const QString &path, QString *failure)
{
    // The writer is left null for now, because it has to write into the device of the file once
    // the file is open.
    PdfFile pdf{std::make_unique<FileSave::WholeFile>(path), nullptr};
    if (!pdf.file->Open()) {
        *failure = FileSave::FailureText(path, pdf.file->Reason());
        return nullptr;
    }
    // The writer fills the file's device, not the chosen path itself; the path changes only on
    // Commit.
    pdf.writer = std::make_unique<QPdfWriter>(&pdf.file->Device());
    pdf.writer->setPageSize(QPageSize(QPageSize::A4));
    pdf.writer->setPageOrientation(QPageLayout::Portrait);
    pdf.writer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    // A4 portrait with 10 mm margins at 600 dots per inch.
    pdf.writer->setResolution(600);
    pdf.writer->setCreator(QStringLiteral("VQ-3500 Data Logger"));
    auto surface = std::make_unique<PdfFileSurface>(std::move(pdf));
    // Message 9424 shows the path with native separators.
    if (surface->Failed()) {
        *failure = modMain::LoadMessage(9424, QDir::toNativeSeparators(path));
        return nullptr;
    }
    return surface;
}

std::unique_ptr<PrintSurface> Open(int printerIndex, UserPrompts &prompts, QWidget *parent, QString *failure)
{
    // Cleared first, so that a dropped dialog returns nullptr with an empty failure, as the header
    // promises.
    failure->clear();
    if (!Printers::IsPdfFile(printerIndex))
        return OpenPrinter(Printers::DeviceNames().value(printerIndex), failure);
    UserPrompts::FileDialog dialog;
    dialog.title = modMain::LoadMessage(5161);
    // Proposes Report.pdf in the work folder, or in the current directory when no work folder is
    // set.
    dialog.proposed = QDir(Globals::WorkFolder.isEmpty() ? QDir::currentPath() : Globals::WorkFolder)
                          .filePath(QStringLiteral("Report.pdf"));
    dialog.filter = modMain::LoadMessage(9425);
    const UserPrompts::FileChoice choice = prompts.SaveFile(parent, dialog);
    if (!choice.Chosen())
        return nullptr; // the user dropped the dialog
    return OpenPdfFile(choice.path, failure);
}
} // namespace PrintTargets

// Runs the dialog modally and returns the selection kept by frmSetPrinter, whichever way the
// dialog was closed.
qint16 SystemPrintDevices::ChoosePrinter(QWidget *parent)
{
    frmSetPrinter choice(parent);
    choice.exec();
    return frmSetPrinter::SelNo();
}

std::unique_ptr<PrintSurface> SystemPrintDevices::Open(int printerIndex, UserPrompts &prompts, QWidget *parent,
                                                       QString *failure)
{
    return PrintTargets::Open(printerIndex, prompts, parent, failure);
}
