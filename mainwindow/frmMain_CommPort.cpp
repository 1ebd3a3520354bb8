// Opening the link to the instrument: the USB adapter's serial port when one is found, else infrared.

#include "mainwindow/frmMain.h"

#include "core/Globals.h"

bool frmMain::OpenCommPort()
{
    m_link.setSerialComm(false);
    m_link.setPortOpen(true);
    return false;
}
