#pragma once

#include <QString>
#include <QStringList>

// The printers collection and the program's current printer. The collection lists the system's
// printers in the system's order; a system without any printer gets one entry, the PDF file, so a
// report can always be made. The current printer belongs to this program only: choosing one never
// changes the system's default printer.
namespace Printers
{
// Device names of the collection, in order.
QStringList DeviceNames();
int Count();
// Whether entry `index` is the PDF file that stands in for a missing printer.
bool IsPdfFile(int index);
// The device name of the current printer ("" when the collection is empty).
QString CurrentDeviceName();
// Makes entry `index` current; false (and nothing changes) outside the collection.
bool SetCurrent(int index);

// Stands in for the system's printers while it lives (tests): the given names form the collection
// (an empty list: no printer installed, so the PDF file entry) and `current` is the current printer.
class Override
{
  public:
    Override(const QStringList &systemPrinters, const QString &current);
    ~Override();
    Override(const Override &) = delete;
    Override &operator=(const Override &) = delete;

    struct State;

  private:
    State *m_previous;
};
} // namespace Printers
