#pragma once

#include "core/DateValue.h"
#include "core/InPlaceFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <optional>

// The memory image file: the instrument's logger memory, image offset n at file byte n, erased bytes
// FF. These routines are the common ground of the download and of the log decoders.
namespace modBinaryDump
{

inline constexpr qint32 ImageSize = 0x80000;
inline constexpr char ErasedByte = char(0xFF);

// Alarm trends: ten blocks of 0x3000 bytes.
inline constexpr qint32 AlarmTrendAreaStart = 0x10000;
inline constexpr qint32 AlarmTrendBlockSize = 0x3000;
inline constexpr qint32 AlarmTrendLastBlock = 0x2B000;
// Interval trends: 256 pages of 0x100 bytes used as a ring.
inline constexpr qint32 IntervalTrendAreaStart = 0x40000;
inline constexpr qint32 IntervalTrendPageSize = 0x100;
inline constexpr qint32 IntervalTrendLastPage = 0x4FF00;

// Range modes of the two area searches.
inline constexpr qint16 RangeEmpty = 0;      // nothing stored
inline constexpr qint16 RangeLinear = 1;     // start .. end without wrapping
inline constexpr qint16 RangeFromSecond = 2; // first unit blank, records from after it to the area's end
inline constexpr qint16 RangeWrapped = 3;    // start (oldest) .. area end, then area start .. end (newest)
inline constexpr qint16 RangePastWrap = -1;  // NextIntervalBlock: a wrapped walk that has passed the area end

// count bytes at the image offset; bytes past the end of the file read as 0.
QByteArray ReadImageBytes(QIODevice &file, qint32 offset, qint16 count);

// The six-byte image date (year - 2000, month, day, hour, minute, second) at index; NoDate when the
// bytes form no valid date. An index that leaves fewer than six bytes sets *ok false (and gives NoDate).
DateValue BytesToDate(const QByteArray &bytes, qint16 index, bool *ok = nullptr);

// count bytes at index as text through the instrument codec, NUL read as a blank, nothing trimmed.
// A range outside the array sets *ok false and gives an empty text.
QString BytesToText(const QByteArray &bytes, qint16 index, qint16 count, bool *ok = nullptr);

// Value marker of a byte pair: DD DD -121, FE FE -118, FF FF -101; 0 when the pair holds a value.
qint32 MarkerCode(quint8 byte1, quint8 byte2);

// Offset of the first record start (EE EE, then 00 or 40 four bytes after the first EE) whose second
// EE lies between from and to; -1 when there is none. The check bytes may lie past `to`.
qint32 FindRecordMarker(QIODevice &file, qint32 from, qint32 to);

// Used stretch of the alarm-trend area. With no blank block, start is -1 and end and mode keep the
// caller's values. False only when the image cannot be opened (outputs unchanged).
bool FindAlarmTrendRange(const QString &imagePath, qint32 &start, qint32 &end, qint16 &mode);
// The same of an image open for reading.
void FindAlarmTrendRange(QIODevice &image, qint32 &start, qint32 &end, qint16 &mode);

// Used stretch of the interval-trend ring. False only when the image cannot be opened.
bool FindIntervalTrendRange(const QString &imagePath, qint32 &start, qint32 &end, qint16 &mode);
// The same of an image open for reading.
void FindIntervalTrendRange(QIODevice &image, qint32 &start, qint32 &end, qint16 &mode);

// Steps from the page at offset to the next page of the interval-trend ring and reads count bytes of
// it into bytes (also when the walk ends). Wrapped mode goes from the last page to the area start and
// becomes RangePastWrap; other modes end once the offset is past end. position is set to 0; three pages
// in a row that begin FF FF end the walk. Returns whether the walk goes on.
bool NextIntervalBlock(qint16 &mode, QIODevice &file, qint32 end, qint32 &offset, qint16 &position,
                       qint16 count, QByteArray &bytes, qint16 &blankRun);

// Writes `image` from offset 0; a longer existing file keeps its tail. The image is put in place as every
// save puts a file (core/FileSave); with `kept` it stays open there for the blocks. False when nothing was
// put in place, with the reason in *why when given.
bool WriteImage(const QString &path, const QByteArray &image, QString *why = nullptr,
                FileSave::InPlaceFile *kept = nullptr);

// WriteImage of size bytes of FF.
bool CreateBlankImage(const QString &path, qint32 size, QString *why = nullptr,
                      FileSave::InPlaceFile *kept = nullptr);

// The existing image at path put in place anew as it is, by the same rules, and kept open for the
// blocks of a download that reads only some of them. False with the reason in *why.
bool ReopenImage(const QString &path, FileSave::InPlaceFile &kept, QString *why);

// The whole image file as it is on disk; nothing, with the system's reason in *why when given, when it
// cannot be read whole.
std::optional<QByteArray> ReadWholeImage(const QString &path, QString *why = nullptr);

// The digest an image's bytes are known by (SHA-256): a download keeps it, a clear checks the file by it.
QByteArray ImageDigest(const QByteArray &bytes);

} // namespace modBinaryDump
