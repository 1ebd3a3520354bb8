#pragma once

#include "link/PortControl.h"

#include <QTimer>

// The serial port control. Besides data (event 2) it reports a change of CTS (event 3) or DSR
// (event 4), found by polling the modem lines, and the line errors 1001-1011. A device that cannot
// report its modem lines (a pseudo-terminal) counts as lines on, with one change event right after
// it opens, so the link still sees an instrument arrive.
class QVComm : public PortControl
{
    Q_OBJECT
  public:
    static constexpr int EventCts = 3;
    static constexpr int EventDsr = 4;
    static constexpr int StatusCts = 0x10;
    static constexpr int StatusDsr = 0x20;
    static constexpr int PollMilliseconds = 50;

    // Runs on a QSerialPort transport until setTransport() gives it another.
    explicit QVComm(QObject *parent = nullptr);

    // Modem status word of the last poll: CTS 10h, DSR 20h.
    int ModemStatus() const;
    // Reads the lines now and raises a change event when they differ from the last poll.
    void pollModemLines();
    // Whether the line reported its modem lines at the last poll; a line that cannot (a
    // pseudo-terminal, an adapter without them) reads as both lines up, and never rises again.
    bool LinesKnown() const { return m_linesKnown; }

  protected:
    void onModemLinesChanged() override { pollModemLines(); }
    void onLineError(int code) override;
    void onOpened() override;
    void onClosed() override;

  private:
    ModemLines readLines();

    QTimer m_poll;
    bool m_cts = false;
    bool m_dsr = false;
    bool m_linesKnown = false;
};
