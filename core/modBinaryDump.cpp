#include "core/modBinaryDump.h"

#include "core/TextCodec.h"
#include "core/modGasCommon.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace
{

constexpr char RecordMarkerByte = char(0xEE);

// length bytes from offset; bytes past the end of the file read as 0.
QByteArray ReadSpan(QIODevice &file, qint64 offset, qint64 length)
{
    if (length <= 0)
        return QByteArray();
    QByteArray bytes;
    if (offset >= 0 && file.seek(offset))
        bytes = file.read(length);
    if (bytes.size() < length)
        bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

bool SpanInBytes(const QByteArray &bytes, qint64 index, qint64 count)
{
    return index >= 0 && count >= 0 && index + count <= bytes.size();
}

// A block or page is blank when its first four bytes are erased.
bool IsBlankUnit(QIODevice &file, qint32 offset)
{
    return modBinaryDump::ReadImageBytes(file, offset, 4) == QByteArray(4, modBinaryDump::ErasedByte);
}

// The highest unit start from `last` down to `first` that is not blank; `first - step` when all are.
qint32 LastUsedUnit(QIODevice &file, qint32 first, qint32 last, qint32 step)
{
    for (qint32 at = last; at >= first; at -= step) {
        if (!IsBlankUnit(file, at))
            return at;
    }
    return first - step;
}

// The lowest unit start from `first` up to `last` that is blank; `last + step` when none is.
qint32 FirstBlankUnit(QIODevice &file, qint32 first, qint32 last, qint32 step)
{
    for (qint32 at = first; at <= last; at += step) {
        if (IsBlankUnit(file, at))
            return at;
    }
    return last + step;
}

} // namespace

QByteArray modBinaryDump::ReadImageBytes(QIODevice &file, qint32 offset, qint16 count)
{
    return ReadSpan(file, offset, count);
}

DateValue modBinaryDump::BytesToDate(const QByteArray &bytes, qint16 index, bool *ok)
{
    if (ok)
        *ok = SpanInBytes(bytes, index, 6);
    if (!SpanInBytes(bytes, index, 6))
        return NoDate;
    const auto b = [&](int i) { return int(quint8(bytes.at(index + i))); };
    const std::optional<DateValue> date =
        DateValue::fromParts(2000 + b(0) % 100, b(1), b(2), b(3), b(4), b(5));
    return date.value_or(NoDate);
}

QString modBinaryDump::BytesToText(const QByteArray &bytes, qint16 index, qint16 count, bool *ok)
{
    if (ok)
        *ok = SpanInBytes(bytes, index, count);
    if (!SpanInBytes(bytes, index, count))
        return QString();
    QByteArray part = bytes.mid(index, count);
    part.replace('\0', ' ');
    return TextCodec::decode(part);
}

qint32 modBinaryDump::MarkerCode(quint8 byte1, quint8 byte2)
{
    if (byte1 != byte2)
        return 0;
    switch (byte1) {
    case 0xDD:
        return qint32(modGasCommon::NoDataValue);
    case 0xFE:
        return qint32(modGasCommon::FEValue);
    case 0xFF:
        return qint32(modGasCommon::NoValue);
    default:
        return 0;
    }
}

qint32 modBinaryDump::FindRecordMarker(QIODevice &file, qint32 from, qint32 to)
{
    // Past the end of the file every byte reads 0, which holds no marker.
    to = qint32(qMin<qint64>(to, file.size() - 1));
    if (from < 0 || to < from)
        return -1;
    // One read covers the range and the check bytes up to three past its end.
    const QByteArray all = ReadSpan(file, from, qint64(to) - from + 4);
    bool pairStarted = false;
    for (qint32 x = from; x <= to; ++x) {
        const qint64 i = qint64(x) - from;
        if (all.at(i) != RecordMarkerByte) {
            pairStarted = false;
        } else if (!pairStarted) {
            pairStarted = true;
        } else {
            const char kind = all.at(i + 3); // four bytes after the first EE
            if (kind == 0x00 || kind == 0x40)
                return x - 1;
            pairStarted = false;
        }
    }
    return -1;
}

namespace
{
// A ring of equal units (alarm-trend blocks, interval-trend pages) as the range search walks it.
struct RingArea {
    qint32 first;                  // the first unit's start
    qint32 lastUnit;               // the last unit's start
    qint32 step;                   // the unit size
    qint32 wrapEnd;                // where a range ends that wraps round from its second unit
    bool unmarkedRunStartsAtFirst; // a run from the first unit without a record marker starts there
};

// The used range of a ring that holds a blank unit at `blank` (at most lastUnit), with `last` its last
// used unit: the records past the blank wrap round to it, else they run from the first unit up to it.
void RangeWithBlank(QIODevice &file, const RingArea &area, qint32 blank, qint32 last, qint32 &start,
                    qint32 &end, qint16 &mode)
{
    using namespace modBinaryDump;
    const qint32 first = area.first;
    const qint32 step = area.step;
    if (blank == area.lastUnit) {
        start = FindRecordMarker(file, first, last + step - 1);
        end = area.lastUnit - step;
        mode = RangeLinear;
        return;
    }
    start = FindRecordMarker(file, blank + step, last + step - 1);
    if (start >= 0) {
        end = blank == first ? area.wrapEnd : blank - step;
        mode = blank == first ? RangeFromSecond : RangeWrapped;
    } else if (blank == first) {
        start = first;
        end = first;
        mode = RangeEmpty;
    } else {
        start = FindRecordMarker(file, first, first + step - 1);
        if (start < 0 && area.unmarkedRunStartsAtFirst)
            start = first;
        end = blank - step;
        mode = RangeLinear;
    }
}
} // namespace

bool modBinaryDump::FindAlarmTrendRange(const QString &imagePath, qint32 &start, qint32 &end, qint16 &mode)
{
    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FindAlarmTrendRange(file, start, end, mode);
    return true;
}

void modBinaryDump::FindAlarmTrendRange(QIODevice &file, qint32 &start, qint32 &end, qint16 &mode)
{
    const RingArea area{AlarmTrendAreaStart, AlarmTrendLastBlock, AlarmTrendBlockSize, AlarmTrendLastBlock,
                        false};
    const qint32 last = LastUsedUnit(file, area.first, area.lastUnit, area.step);
    const qint32 blank = FirstBlankUnit(file, area.first, area.lastUnit, area.step);
    if (blank > area.lastUnit)
        start = -1;
    else
        RangeWithBlank(file, area, blank, last, start, end, mode);
}

bool modBinaryDump::FindIntervalTrendRange(const QString &imagePath, qint32 &start, qint32 &end, qint16 &mode)
{
    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FindIntervalTrendRange(file, start, end, mode);
    return true;
}

void modBinaryDump::FindIntervalTrendRange(QIODevice &file, qint32 &start, qint32 &end, qint16 &mode)
{
    // The last page from which a walk may still step on: the walk then reads the area's last page and
    // stops, never reading past the area.
    const qint32 walkEnd = IntervalTrendLastPage - IntervalTrendPageSize;
    const RingArea area{IntervalTrendAreaStart, IntervalTrendLastPage, IntervalTrendPageSize, walkEnd, true};
    const qint32 last = LastUsedUnit(file, area.first, area.lastUnit, area.step);
    const qint32 blank = FirstBlankUnit(file, area.first, area.lastUnit, area.step);
    if (blank > area.lastUnit) {
        start = area.first;
        end = walkEnd;
        mode = RangeLinear;
    } else {
        RangeWithBlank(file, area, blank, last, start, end, mode);
    }
}

bool modBinaryDump::NextIntervalBlock(qint16 &mode, QIODevice &file, qint32 end, qint32 &offset,
                                      qint16 &position, qint16 count, QByteArray &bytes, qint16 &blankRun)
{
    bool goOn = true;
    if (mode == RangeWrapped) {
        if (offset < IntervalTrendLastPage) {
            offset += IntervalTrendPageSize;
        } else {
            offset = IntervalTrendAreaStart;
            mode = RangePastWrap;
        }
    } else if (offset > end) {
        goOn = false;
    } else {
        offset += IntervalTrendPageSize;
    }
    position = 0;
    bytes = ReadImageBytes(file, offset, count);
    if (bytes.size() >= 2 && quint8(bytes.at(0)) == 0xFF && quint8(bytes.at(1)) == 0xFF) {
        ++blankRun;
        if (blankRun >= 3)
            goOn = false;
    } else {
        blankRun = 0;
    }
    return goOn;
}

namespace
{
// What an image file holds from `from` on, when it is a plain file (a pipe or a device of that name is
// never waited on); false with the reason in *why when it cannot be read.
bool ReadExistingImage(const QString &path, qint64 from, QByteArray &bytes, QString *why)
{
    bytes.clear();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= from)
        return true;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.seek(from)) {
        bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    if (why)
        *why = file.errorString();
    return false;
}
} // namespace

bool modBinaryDump::CreateBlankImage(const QString &path, qint32 size, QString *why,
                                     FileSave::InPlaceFile *kept)
{
    return WriteImage(path, QByteArray(qMax(size, 0), ErasedByte), why, kept);
}

bool modBinaryDump::WriteImage(const QString &path, const QByteArray &image, QString *why,
                               FileSave::InPlaceFile *kept)
{
    QByteArray tail;
    ReadExistingImage(path, image.size(), tail, nullptr); // an unreadable file has no tail to keep
    const QByteArray content = image + tail;
    FileSave::InPlaceFile local;
    FileSave::InPlaceFile &file = kept ? *kept : local;
    const bool made = file.Create(path, content) && (kept || file.Close());
    if (!made && why)
        *why = file.Reason();
    return made;
}

bool modBinaryDump::ReopenImage(const QString &path, FileSave::InPlaceFile &kept, QString *why)
{
    QByteArray existing;
    if (!ReadExistingImage(path, 0, existing, why))
        return false;
    if (kept.Create(path, existing))
        return true;
    if (why)
        *why = kept.Reason();
    return false;
}

std::optional<QByteArray> modBinaryDump::ReadWholeImage(const QString &path, QString *why)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return bytes;
    }
    if (why)
        *why = file.errorString();
    return std::nullopt;
}

QByteArray modBinaryDump::ImageDigest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
