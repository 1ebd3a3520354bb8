#pragma once

#include <QString>
#include <memory>

class PrintSurface;
class QWidget;
class UserPrompts;

// The surfaces a job prints on: the chosen printer of the collection (QPrinter), or, for the PDF
// file entry, a PDF file the user names in a save dialog (QPdfWriter). Both in portrait.
namespace PrintTargets
{
// nullptr with an empty failure when the user dropped the save dialog; nullptr with the reason when
// the target cannot be opened.
std::unique_ptr<PrintSurface> Open(int printerIndex, UserPrompts &prompts, QWidget *parent, QString *failure);
// A PDF file at `path` (tests, and the PDF file entry after its dialog).
std::unique_ptr<PrintSurface> OpenPdfFile(const QString &path, QString *failure);
} // namespace PrintTargets
