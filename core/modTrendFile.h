#pragma once

#include "core/DateValue.h"
#include "core/modGasCommon.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVector>

#include <array>

// The trend data file of an interval or alarm trend: 28-byte little-endian records without a header,
// record n (from 1) at byte (n - 1) * 28: the sample time as a date-value double, then five singles
// for gas slots 1 to 5. A stored 0 means "never written" and reads as -101; a reading of 0 is stored
// as -100.
namespace modTrendFile
{

inline constexpr int RecordSize = 28;
inline constexpr int SlotCount = 5;
inline constexpr float StoredZero = -100.0f;
inline constexpr float UnwrittenValue = modGasCommon::NoValue;

struct TrendRecord {
    DateValue time;
    std::array<float, SlotCount> values{}; // read-back values of slots 1-5
};

// Writes the time of record `record` and the value (0 stored as -100) into gas slot 1-5, zero-filling
// any gap when the record lies past the end. False when the file is not open for writing, the record
// or slot is out of range, or the write fails.
bool PutTrendValue(qint32 record, QIODevice &file, qint16 slot, float value, const DateValue &time);

// Reads gas slot 1-5 of the record with the read-back rules; past the end of the file gives -101.
// False (value unchanged) when the file is not open for reading or the record or slot is out of range.
bool GetTrendValue(qint32 record, QIODevice &file, qint16 slot, float &value);

// The read-back rule for one stored value: 0 -> -101, -100 -> 0, anything else unchanged.
float ReadBackValue(float stored);

// Every whole record of the file from the start, with the read-back rules applied. *ok false when the
// file is not readable.
QVector<TrendRecord> ReadTrendFile(QIODevice &file, bool *ok = nullptr);

// The IEEE 754 single in bytes offset .. offset + 3, most significant byte first (no marker test). A
// range outside the array sets *ok false and gives 0.
float BigEndianSingle(qint32 offset, const QByteArray &bytes, bool *ok = nullptr);

// A log name made into a plain file name: "*" becomes "_" (the stored form), and so does every path
// separator, control character, and dot of a run of dots or at either end, so the result with an
// extension added never leaves the folder it is put in.
QString SafeName(const QString &text);

// Deletes the folder with everything in it; failures (a missing folder included) are ignored.
void DeleteDataFolder(const QString &path);

} // namespace modTrendFile
