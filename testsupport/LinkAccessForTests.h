#pragma once

#include "link/uclTnif.h"

// What the link keeps to itself, for tests and fuzz targets: the port controls themselves, the record
// an exchange fills, put in by hand, and its send.
struct LinkAccessForTests {
    static QVComm &Serial(uclTnif &link) { return link.m_mscComm; }
    static QvIrDA11 &Infrared(uclTnif &link) { return link.m_irda; }
    static void Lend(uclTnif &link, clsInstrument *record) { link.setInstrument(record); }
    // Frames put on the line by hand, past the same checks as the link's own.
    static bool DataSend(uclTnif &link, const QByteArray &bytes, bool initFlag)
    {
        return link.DataSend(bytes, initFlag);
    }
};
