#pragma once

#include <QString>

// Why a port did not open, from the system's error number, worded as the saves word their failures; a
// port another program has open (EBUSY) says so.
QString PortOpenReason(int systemError);
