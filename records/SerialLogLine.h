#pragma once

#include <QString>

// The log records' line writer to SerialLog.log in the work folder: the bare text as one line (no time
// stamp), CR LF at its end, the file opened and closed for the line. False when the file cannot be
// written.
bool SetSerialLog(const QString &text);
