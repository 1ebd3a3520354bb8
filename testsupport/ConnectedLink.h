#pragma once

#include "link/uclTnif.h"
#include "testsupport/SimInstrument.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

class ManualTickSource;
class MemoryTransport;

// A link connected to a simulated instrument over an in-memory serial line, with the work folder
// (serial log, image file) in a temporary folder. The protocol timer ticks once per event-loop pass,
// so time-outs run through without real time passing.
class ConnectedLink
{
  public:
    ConnectedLink();
    ~ConnectedLink();
    ConnectedLink(const ConnectedLink &) = delete;
    ConnectedLink &operator=(const ConnectedLink &) = delete;

    // Powers the instrument on and waits until the link has connected; false when it did not.
    bool connect();

    QString imagePath() const;
    QByteArray image() const;
    QString serialLog() const;
    // The requests the instrument received since the last clearRequests(), as command texts.
    QList<QByteArray> requests() const { return sim.requests(); }
    void clearRequests() { sim.clearLog(); }

    QTemporaryDir folder;
    uclTnif link;
    SimInstrument sim;
    MemoryTransport *line = nullptr;   // owned by the serial control
    ManualTickSource *ticks = nullptr; // owned by the link

  private:
    QString m_savedWorkFolder;
};
