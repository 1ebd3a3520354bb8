#pragma once

#include <QString>

class clsInstrument;

// The settings record file: one comma-separated line of an instrument's settings per call, under a
// header line of the setting names that starts a new file.
namespace SettingRecordFile
{
// "SettingRecord<suffix>.csv" in the folder; the suffix made into a plain file name.
QString PathFor(const QString &folder, const QString &suffix);
// Appends the record's line (the header first when the file is new or empty). The file is rewritten
// through a temporary file, so a failure leaves it as it was; false with the reason then.
bool AppendSettingRecord(const QString &path, const clsInstrument &record, QString *error);
} // namespace SettingRecordFile
