// Opening the link to the instrument: the USB adapter's serial port when one is found, else infrared.

#include "mainwindow/frmMain.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "link/modAddLib.h"
#include "mainwindow/DownloadLink.h"

#include <QDir>
#include <QFileInfo>

bool frmMain::OpenCommPort()
{
    const std::optional<QString> port = modAddLib::FindUsbSerialPort(modAddLib::UsbHardwareId, *m_prompts);
    if (!port) {
        m_link.setSerialComm(false);
        m_link.setPortOpen(true);
        return false;
    }
    m_link.setSerialComm(true);
    m_link.setCommPort(*port);
    m_link.setRTSEnable(true);
    m_link.setDTREnable(true);
    m_link.setHandshaking(2); // RTS/CTS
    m_link.setSettings(Globals::Settings.CommSettings);
    m_link.setPortOpen(true);
    if (!m_link.PortOpen()) {
        // Said with the system's reason, and not given up: the port opens once another program lets it go,
        // a lock file left behind is removed or the adapter is there, as after it went away. So no restart is
        // asked for.
        AddInfoLog(modMain::LoadMessage(9220), InfoLogColour::Failure);
        SayPortReason(*port);
        m_downloadLink->ShowLinkState(LinkShown::PortError);
        m_link.LookForPortUntilOpen();
    }
    return true;
}

bool frmMain::ReopenLostPort()
{
    const QStringList ports = modAddLib::UsbSerialPorts(modAddLib::UsbHardwareId);
    QString port = m_link.CommPort();
    if (!ports.contains(port)) {
        if (ports.size() != 1)
            return false;
        port = ports.first();
    }
    m_link.setCommPort(port);
    m_link.setPortOpen(true);
    if (m_link.PortOpen()) {
        m_portReasonSaid.clear();
        return true;
    }
    // Kept true while the port is looked for: the holder ends and leaves its lock file, a pipe put in its
    // place is removed. A port that went away is said once by its loss; its reason only once it is there.
    if (m_link.PortOpenFailure() != m_portReasonSaid && (!m_portReasonSaid.isEmpty() || QFileInfo::exists(port)))
        SayPortReason(port);
    return false;
}

void frmMain::SayPortReason(const QString &port)
{
    m_portReasonSaid = m_link.PortOpenFailure();
    AddInfoLog(modMain::LoadMessage(9214, QDir::toNativeSeparators(port), m_portReasonSaid), InfoLogColour::Failure);
}
