#pragma once

#include "link/uclTnif.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/MemoryTransport.h"
#include "testsupport/SimInstrument.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A link on an in-memory line to a simulated instrument, with hand-driven timers and a work folder
// of its own for the serial log. Retry 3, time-out 3 s, as the program sets them.
class SimLink
{
  public:
    SimLink();
    ~SimLink();

    // Opens the port, switches the instrument on and probes until it answers; true when connected.
    bool connectInstrument();
    // Runs everything the event loop holds (deliveries, replies, line changes).
    static void settle();
    // Lets the protocol timer tick by itself until the condition holds or `maxTicks` have passed;
    // true when the condition holds.
    bool runUntil(const std::function<bool()> &condition, int maxTicks = 2000);

    QStringList logLines() const;
    // Log lines that contain `text`.
    int logCount(const QString &text) const;

    QTemporaryDir folder;
    uclTnif link;
    MemoryTransport *line;
    ManualTickSource *clock;
    ManualTickSource *reading;
    SimInstrument sim;

  private:
    QString m_savedWorkFolder;
};
