#pragma once

#include <QString>

class Db;

// Removes one instrument's latest calibration (the cLatestHist row with the key) in one transaction.
// False with the reason when the row could not be removed or was no longer stored; nothing changes then.
bool DeleteLatestCalibration(Db &db, qint32 seqNo, QString *error);
