/*
 * Keeps the program's printer collection and current printer, read from QPrinterInfo unless an
 * Override's State stands in. SystemPrinters and Current both check Replacement first, so every
 * public function sees the override's list and current name while one lives. An empty list becomes
 * the single PDF file entry, named by message 9420. Overrides nest: each saves a copy of the state
 * it replaces and puts it back, or clears the override, when destroyed, so they must end in the
 * reverse order of their making.
 */
#include "print/Printers.h"

#include "core/Messages.h"

#include <QPrinterInfo>

#include <optional>

namespace Printers
{
struct Override::State {
    QStringList systemPrinters;
    QString current;
};

namespace
{
// The printers that an Override put in place of the system's (nothing: the system's own).
std::optional<Override::State> &Replacement()
{
    static std::optional<Override::State> state;
    return state;
}

QStringList SystemPrinters()
{
    if (Replacement())
        return Replacement()->systemPrinters;
    return QPrinterInfo::availablePrinterNames();
}

// The program's current printer; taken from the system's default on first use.
QString &Current()
{
    static QString current = QPrinterInfo::defaultPrinterName();
    return Replacement() ? Replacement()->current : current;
}

QString PdfFileName()
{
    return modMain::LoadMessage(9420);
}
} // namespace

QStringList DeviceNames()
{
    const QStringList system = SystemPrinters();
    return system.isEmpty() ? QStringList{PdfFileName()} : system;
}

int Count()
{
    return static_cast<int>(DeviceNames().size());
}

bool IsPdfFile(int index)
{
    return SystemPrinters().isEmpty() && index == 0;
}

QString CurrentDeviceName()
{
    if (SystemPrinters().isEmpty())
        return PdfFileName();
    return Current();
}

bool SetCurrent(int index)
{
    const QStringList names = DeviceNames();
    if (index < 0 || index >= names.size())
        return false;
    // The PDF entry stores nothing: CurrentDeviceName names the PDF file whenever the system list
    // is empty.
    if (!IsPdfFile(index))
        Current() = names.at(index);
    return true;
}

Override::Override(const QStringList &systemPrinters, const QString &current)
    : m_previous(Replacement() ? new State(*Replacement()) : nullptr)
{
    Replacement() = State{systemPrinters, current};
}

Override::~Override()
{
    if (m_previous)
        Replacement() = *m_previous;
    else
        Replacement().reset();
    delete m_previous;
}
} // namespace Printers
