#pragma once

#include "core/LogKindRegistry.h"

#include <QtGlobal>

class Db;

// The first gas's reading of a stored alarm trend at its alarm moment: record 361 of its trend data
// file (records 1 to 720 hold 360 intervals before to 359 after the alarm), with the trend file's
// read-back rules (a stored 0 is no value, a stored -100 is 0). NoValue (-101) when the log, its
// file or record 361 is missing. The file is only read, never created; only whole 28-byte records count.
namespace PeakValue
{
// The trend file's records count from 1.
inline constexpr int AlarmRecord = LogKindRegistry::AlarmMomentSample + 1;
float LoadLogPeakFlags(Db &db, qint32 seqNo);
} // namespace PeakValue
