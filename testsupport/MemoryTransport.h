#pragma once

#include "link/PortTransport.h"

#include <QByteArray>
#include <QList>

// An in-memory serial line. The port control uses it as its transport; the other end (a simulated
// instrument, a test) delivers bytes, sets the modem lines and raises line errors. Each delivery,
// line change and error arrives later through the event loop, as from a real device, and readyRead
// is not emitted again while a slot of it still runs.
class MemoryTransport : public PortTransport
{
    Q_OBJECT
  public:
    explicit MemoryTransport(QObject *parent = nullptr) : PortTransport(parent) {}

    // ---- Port side ----
    void setPortName(const QString &name) override { m_name = name; }
    QString portName() const override { return m_name; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString openFailure() const override;
    bool applyLineSettings(const LineSettings &settings) override;
    void setHandshaking(int mode) override { m_handshaking = mode; }
    void setDtr(bool on) override { m_dtr = on; }
    void setRts(bool on) override { m_rts = on; }
    ModemLines modemLines() override;
    bool write(const QByteArray &bytes) override;
    qint64 bytesAvailable() const override { return m_rx.size(); }
    QByteArray readAll() override;

    // ---- Device side ----
    // The bytes arrive as one reception.
    void deliver(const QByteArray &bytes);
    void setModemLines(bool cts, bool dsr);
    // The bytes reach the port and the lines change in the same moment; the change is reported first
    // and the bytes are announced only afterwards, as when a poll of the lines notices the change
    // while readyRead is held back.
    void deliverWithModemLines(const QByteArray &bytes, bool cts, bool dsr);
    // The lines cannot be read (a pseudo-terminal behaves so).
    void setModemLinesUnknown(bool unknown) { m_linesUnknown = unknown; }
    void raiseLineError(int code);
    // The device goes away: reported once as lost (later through the event loop); the line stays
    // "open" until the port side closes it.
    void loseDevice();
    // Opens are refused, as when another program has the port open.
    void setFailOpen(bool fail) { m_failOpen = fail; }
    void setFailWrite(bool fail) { m_failWrite = fail; }

    // ---- What the port side did ----
    QList<QByteArray> writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }
    LineSettings lineSettings() const { return m_settings; }
    int handshaking() const { return m_handshaking; }
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }

  signals:
    // Bytes the port side wrote, for the device.
    void transmitted(const QByteArray &bytes);

  private:
    void announce();

    QString m_name;
    bool m_open = false;
    bool m_failOpen = false;
    bool m_failWrite = false;
    bool m_linesUnknown = false;
    bool m_cts = false;
    bool m_dsr = false;
    bool m_dtr = false;
    bool m_rts = false;
    bool m_announcing = false;
    int m_handshaking = 0;
    LineSettings m_settings;
    QByteArray m_rx;
    QList<QByteArray> m_writes;
};
