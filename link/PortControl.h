#pragma once

#include "link/PortTransport.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

// What the serial and the infrared port control have in common: a port name, the open state, the
// line settings and output lines, data out and in, and one event that reports a code (OnComm).
// The control owns its transport; tests plug an in-memory one in with setTransport().
class PortControl : public QObject
{
    Q_OBJECT
  public:
    // Event codes shared by both controls.
    static constexpr int EventData = 2;
    // The device went away; the control closes the port right after reporting it.
    static constexpr int EventPortLost = 1100;

    explicit PortControl(QObject *parent = nullptr);
    ~PortControl() override;

    // Takes ownership; the old transport is closed and deleted.
    void setTransport(PortTransport *transport);

    QString CommPort() const { return m_portName; }
    void setCommPort(const QString &devicePath);

    bool PortOpen() const;
    // False when the port cannot be opened (missing or in use); it then stays closed, and OpenFailure says
    // why.
    virtual bool setPortOpen(bool open);
    QString OpenFailure() const { return m_transport ? m_transport->openFailure() : QString(); }

    bool DTREnable() const { return m_dtr; }
    void setDTREnable(bool on);
    bool RTSEnable() const { return m_rts; }
    void setRTSEnable(bool on);
    qint16 Handshaking() const { return m_handshaking; }
    void setHandshaking(qint16 mode);
    QString Settings() const { return m_settingsText; }
    // False (old settings kept) when the text is not "baud,parity,data,stop".
    bool setSettings(const QString &text);

    // Hands the bytes to the line; false when the port is closed or the write failed.
    bool Output(const QByteArray &bytes);
    qint64 InBufferCount() const;
    virtual QByteArray Input();
    // Raises the data event when the transport holds bytes that no readyRead announced (readyRead
    // is not emitted again while a handler of it still runs). The link's pump calls it.
    void pumpTransport();

    // Code of the event being reported (valid during OnComm).
    int CommEvent() const { return m_commEvent; }

  signals:
    void OnComm(int code);

  protected:
    // The line itself, for the controls only: bytes go out through Output.
    PortTransport *transport() const { return m_transport; }
    void raise(int code);
    virtual void onTransportData();
    virtual void onModemLinesChanged() {}
    virtual void onLineError(int code) { raise(code); }
    void onTransportLost();
    virtual void onOpened() {}
    virtual void onClosed() {}

  private:
    QPointer<PortTransport> m_transport;
    QString m_portName;
    bool m_dtr = false;
    bool m_rts = false;
    qint16 m_handshaking = 0;
    QString m_settingsText = QStringLiteral("9600,n,8,1");
    int m_commEvent = 0;
};
