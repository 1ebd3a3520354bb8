#pragma once
// What a print job uses of the system besides the user's answers: the printer choice window with the
// printers behind it, the surface of the chosen printer, and the clock of the page headers. The main
// window hands the system's to the windows that print; tests hand in recordings.

#include "core/DateValue.h"

#include <QString>
#include <memory>

class PrintSurface;
class QWidget;
class UserPrompts;

class PrintDevices
{
  public:
    virtual ~PrintDevices() = default;
    // The printer choice window: an index of the printers collection, below 0 when the user chose none.
    virtual qint16 ChoosePrinter(QWidget *parent) = 0;
    // The surface of the chosen printer. The PDF file entry asks for its file through the prompts;
    // nullptr with an empty failure when the user dropped that dialog, with the reason when the
    // target cannot be opened.
    virtual std::unique_ptr<PrintSurface> Open(int printerIndex, UserPrompts &prompts, QWidget *parent,
                                               QString *failure) = 0;
    // The present time of the page headers.
    virtual DateValue Now() const = 0;
};

// The system's: frmSetPrinter, the installed printers or a PDF file, the system clock.
class SystemPrintDevices : public PrintDevices
{
  public:
    qint16 ChoosePrinter(QWidget *parent) override;
    std::unique_ptr<PrintSurface> Open(int printerIndex, UserPrompts &prompts, QWidget *parent,
                                       QString *failure) override;
    DateValue Now() const override { return DateValue::now(); }
};
