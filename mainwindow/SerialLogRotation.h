#pragma once

#include <QString>

// The serial log "SerialLog.log" of the work folder and its older copies "SerialLog1.log" (the most
// recent) to "SerialLog9.log".
QString SerialLogPath(const QString &workFolder, int generation = 0);

// Moves every older copy one number up (the ninth is replaced by the eighth), then the current log
// to copy 1. Gaps in the numbering stay. A file that cannot be deleted or renamed ends the rotation
// there; what was moved stays moved. Returns false when it ended early.
bool RotateSerialLogs(const QString &workFolder);

// Deletes a remaining current serial log so that the run starts a new one. False when it could not
// be deleted (the start-up goes on regardless).
bool DeleteCurrentSerialLog(const QString &workFolder);
