#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Line settings of a serial line: "baud,parity,data,stop" such as "921600,n,8,1".
struct LineSettings {
    qint32 baud = 9600;
    char parity = 'n'; // n, e, o, m, s
    int dataBits = 8;  // 5..8
    int stopBits = 1;  // 1 or 2 (1.5 is read as 2: the device cannot do it either way)

    // Nothing when the text is not of that form.
    static bool parse(const QString &text, LineSettings *out);
    QString text() const;
};

// State of the modem input lines. `known` is false when the device cannot report them.
struct ModemLines {
    bool known = false;
    bool cts = false;
    bool dsr = false;
};

// Line error codes a transport reports; the port controls raise them as their event codes.
namespace LineError
{
inline constexpr int Break = 1001;
inline constexpr int Framing = 1004;
inline constexpr int Overrun = 1006;
inline constexpr int ReceiveOverflow = 1008;
inline constexpr int Parity = 1009;
inline constexpr int SendBufferFull = 1010;
inline constexpr int DeviceControl = 1011;
} // namespace LineError

// The byte stream under a port control: a serial device in the program, an in-memory line in tests.
// readyRead may not be emitted again while a slot connected to it still runs (a real serial port
// behaves so); readers therefore also poll bytesAvailable().
class PortTransport : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    virtual void setPortName(const QString &name) = 0;
    virtual QString portName() const = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open() failed, in the system's words (PortOpenReason); empty after an open that worked
    // and from a line that cannot fail to open.
    virtual QString openFailure() const { return QString(); }

    virtual bool applyLineSettings(const LineSettings &settings) = 0;
    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both (hardware wins).
    virtual void setHandshaking(int mode) = 0;
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
    virtual ModemLines modemLines() = 0;

    // False when the bytes cannot be handed to the line (closed port, write error).
    virtual bool write(const QByteArray &bytes) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;

  signals:
    void readyRead();
    // The modem lines may have changed; the control reads them again at once (it also polls).
    void modemLinesChanged();
    // One of the LineError codes.
    void lineError(int code);
    // The device went away (a USB adapter pulled out, the other side of a pseudo-terminal closed).
    // Raised once; nothing more is reported until the transport is opened again.
    void lost();
};
