#pragma once

#include "link/uclTnif.h"

// The link's own tests send the logger's erase commands without the download sequences' gate.
struct LoggerClearPassForTests {
    static LoggerClearPass Make() { return {}; }
};
