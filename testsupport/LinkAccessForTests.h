#pragma once

#include "link/uclTnif.h"

// What the link keeps to itself, for tests and fuzz targets: the port controls themselves and the record
// an exchange fills, put in by hand.
struct LinkAccessForTests {
    static QVComm &Serial(uclTnif &link) { return link.m_mscComm; }
    static QvIrDA11 &Infrared(uclTnif &link) { return link.m_irda; }
    static void Lend(uclTnif &link, clsInstrument *record) { link.setInstrument(record); }
};
