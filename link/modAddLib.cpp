/*
 * Finds a USB adapter's serial port: ports are matched on the vendor and product ids of a
 * VID_xxxx&PID_xxxx hardware id, or taken from the colon-separated VQ3500_PORTS variable when set,
 * then put in natural order. FindUsbSerialPort takes a single port directly, asks with
 * frmIrCommSelect when there are several, and records the result in IrCommPort and
 * Settings.IrCommNum, clearing both when nothing fits.
 */
#include "link/modAddLib.h"

#include "core/Settings.h"
#include "link/frmIrCommSelect.h"
#include "widgets/UserPrompts.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

namespace modAddLib
{

void SetDefaultLineSettings()
{
    Globals::Settings.CommSettings = DefaultLineSettings;
}

// Digit runs compare by value and other runs as text: COM9 sorts before COM10 because the trimmed
// 9 is shorter than 10.
bool PortPathLess(const QString &a, const QString &b)
{
    static const QRegularExpression runs(QStringLiteral("\\d+|\\D+"));
    auto ia = runs.globalMatch(a);
    auto ib = runs.globalMatch(b);
    while (ia.hasNext() && ib.hasNext()) {
        const QString ra = ia.next().captured();
        const QString rb = ib.next().captured();
        const bool da = ra[0].isDigit();
        const bool db = rb[0].isDigit();
        if (da && db) {
            // The lookahead keeps one digit, so 000 trims to 0 rather than to empty.
            const QString ta = QString(ra).remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
            const QString tb = QString(rb).remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
            if (ta.size() != tb.size())
                return ta.size() < tb.size();
            if (ta != tb)
                return ta < tb;
        } else if (ra != rb) {
            return ra < rb;
        }
    }
    // A name whose runs end first sorts first; equal runs such as ttyUSB01 and ttyUSB1 fall to
    // plain comparison, putting 01 first.
    if (ia.hasNext() != ib.hasNext())
        return ib.hasNext();
    return a < b;
}

QStringList MatchingPorts(const QString &hardwareId, const QList<PortInfo> &ports)
{
    static const QRegularExpression id(QStringLiteral("^VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})$"));
    const QRegularExpressionMatch m = id.match(hardwareId);
    if (!m.hasMatch())
        return {};
    const quint16 vendor = quint16(m.captured(1).toUInt(nullptr, 16));
    const quint16 product = quint16(m.captured(2).toUInt(nullptr, 16));
    QStringList paths;
    // A port without a vendor or product id holds an empty optional and never equals a value.
    for (const PortInfo &port : ports)
        if (port.vendorId == vendor && port.productId == product)
            paths << port.path;
    std::stable_sort(paths.begin(), paths.end(), PortPathLess);
    return paths;
}

QStringList UsbSerialPorts(const QString &hardwareId)
{
    const QByteArray overridePorts = qgetenv("VQ3500_PORTS");
    // isNull tells an unset variable from an empty one; set but empty gives no ports and skips
    // enumeration.
    if (overridePorts.isNull()) {
        QList<PortInfo> ports;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
            PortInfo port{info.systemLocation(), std::nullopt, std::nullopt};
            if (info.hasVendorIdentifier())
                port.vendorId = info.vendorIdentifier();
            if (info.hasProductIdentifier())
                port.productId = info.productIdentifier();
            ports << port;
        }
        return MatchingPorts(hardwareId, ports);
    }
    QStringList ports;
    for (const QString &path : QString::fromLocal8Bit(overridePorts).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        ports << path.trimmed();
    ports.removeAll(QString());
    std::stable_sort(ports.begin(), ports.end(), PortPathLess);
    return ports;
}

std::optional<QString> FindUsbSerialPort(const QString &hardwareId, UserPrompts &prompts)
{
    const QStringList ports = UsbSerialPorts(hardwareId);
    const auto take = [](const QStringList &list, int position) -> std::optional<QString> {
        if (position < 1 || position > list.size()) {
            IrCommPort.clear();
            Globals::Settings.IrCommNum = 0;
            return std::nullopt;
        }
        IrCommPort = list[position - 1];
        Globals::Settings.IrCommNum = qint16(position);
        return IrCommPort;
    };
    // Zero ports give position 0, which clears the choice; one port is taken without asking.
    if (ports.size() <= 1)
        return take(ports, ports.size());

    // Every stacked override cursor is popped so the dialog is not shown under a busy cursor.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    frmIrCommSelect window;
    window.SetPorts(ports);
    prompts.RunDialog(window);
    // A PortChoice below 1, as left by closing without OK, falls back to the first port; a value
    // above the list size clears the choice.
    return take(ports, PortChoice >= 1 ? PortChoice : 1);
}

} // namespace modAddLib
