#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class UserPrompts;

// Finding the USB adapter's serial port. A port is a device path ("/dev/ttyUSB0"); "no adapter" is
// an empty optional, never a path.
namespace modAddLib
{
// Hardware id of the adapter's USB-to-serial bridge.
inline const QString UsbHardwareId = QStringLiteral("VID_10C4&PID_EA60");
// Line settings of the adapter.
inline const QString DefaultLineSettings = QStringLiteral("921600,n,8,1");

// Position (1-based) of the entry chosen in frmIrCommSelect; 0 until the user has chosen once.
inline qint16 PortChoice = 0;
// Device path found by the last FindUsbSerialPort; empty when none was found.
inline QString IrCommPort;

// Settings.CommSettings := "921600,n,8,1".
void SetDefaultLineSettings();

// The device paths of the ports with the hardware id's vendor and product ids, in a stable order
// (natural order of the paths). The environment variable VQ3500_PORTS (paths separated by ":")
// stands in for the lookup when set. An id that is not "VID_xxxx&PID_xxxx" finds nothing.
QStringList UsbSerialPorts(const QString &hardwareId);

// What the lookup needs to know of one serial port of the system.
struct PortInfo {
    QString path; // device path
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
};

// The paths of the ports whose vendor and product ids are those of the hardware id, in the natural
// order of the paths; nothing for an id that is not "VID_xxxx&PID_xxxx".
QStringList MatchingPorts(const QString &hardwareId, const QList<PortInfo> &ports);

// Natural order of device paths: "/dev/ttyUSB2" before "/dev/ttyUSB10".
bool PortPathLess(const QString &a, const QString &b);

// Looks the adapter up anew: none gives nothing, one is taken at once, among several the user
// chooses in frmIrCommSelect, run through `prompts` (the first when the choice is closed without OK,
// or the entry chosen earlier when there was one; an earlier choice past the end of the list gives
// nothing). Sets IrCommPort and Settings.IrCommNum (the entry's position, 0 when none).
std::optional<QString> FindUsbSerialPort(const QString &hardwareId, UserPrompts &prompts);
} // namespace modAddLib
