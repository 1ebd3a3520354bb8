#pragma once

#include "link/PortTransport.h"

#include <QSerialPort>

// A serial device through QSerialPort. Errors that mean data was lost are reported as line errors, a
// device that went away (hung up) as lost; the rest (an unsupported modem-line request on a
// pseudo-terminal, say) only change what modemLines() can say.
//
// The device is opened by the path a link to it resolves to: QSerialPort's lock file is named after the
// path it is given, so a device has one lock whatever link names it, and another program that holds it
// is seen whichever path either took.
class SerialPortTransport : public PortTransport
{
    Q_OBJECT
  public:
    explicit SerialPortTransport(QObject *parent = nullptr);

    void setPortName(const QString &name) override;
    QString portName() const override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    QString openFailure() const override { return m_openFailure; }

    bool applyLineSettings(const LineSettings &settings) override;
    void setHandshaking(int mode) override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    ModemLines modemLines() override;

    bool write(const QByteArray &bytes) override;
    qint64 bytesAvailable() const override;
    QByteArray readAll() override;

  private:
    void onError(QSerialPort::SerialPortError error);
    QString WhyNotOpened(const QString &device) const;
    bool hungUp() const;
    void applyOutputLines();

    QSerialPort m_port;
    QString m_name;
    QString m_openFailure;
    LineSettings m_settings;
    int m_handshaking = 0;
    bool m_dtr = false;
    bool m_rts = false;
    bool m_lost = false;
};
