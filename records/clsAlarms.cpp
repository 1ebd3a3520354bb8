/*
 * Decodes the alarm-trend area of a memory image. ReadBinaryLog opens the image, asks
 * FindAlarmTrendRange for the first and last blocks and whether the ring wraps, then walks the
 * blocks and hands each one marked EE EE to ReadBlock. ReadBlock fills the record of the block's
 * key from its header and writes the samples of the block its log number names into that record's
 * trend file. On failure ReadBlock leaves the reason in m_why, which ReadBinaryLog adds to
 * FailLine together with the block key.
 */
#include "records/clsAlarms.h"

#include "core/TrendFileWriter.h"
#include "core/modBinaryDump.h"
#include "records/ImageAreas.h"
#include "records/ImageFile.h"
#include "records/ImageValues.h"
#include "records/TrendFiles.h"

#include <QFile>

namespace
{
using namespace modBinaryDump;
constexpr int AreaBlocks = 10;
} // namespace

bool clsAlarms::ReadBinaryLog(const ImageSource &source)
{
    ImageFile opened;
    if (!opened.Open(source)) {
        AppendFailLine(QStringLiteral("Alarm trends: image file %1 cannot be read").arg(source.Name()));
        return false;
    }
    QIODevice &image = opened.Device();
    qint32 start = -1;
    qint32 end = 0;
    qint16 mode = RangeEmpty;
    FindAlarmTrendRange(image, start, end, mode);
    if (start < 0) { // no erased block: all ten hold data, oldest order unknown
        start = AlarmTrendAreaStart;
        end = AlarmTrendLastBlock;
        mode = RangeLinear;
    }
    if (mode == RangeEmpty)
        return false;
    for (qint32 pos = start;;) {
        const QByteArray block = image.seek(pos) ? image.read(AlarmTrendBlockSize) : QByteArray();
        if (ImageValues::BE16(block, 0) == 0xEEEE && !ReadBlock(image, pos, block)) {
            AppendFailLine(QStringLiteral("Alarm trend %1: %2").arg(ImageArea::BlockKey(pos), m_why));
            return false;
        }
        // A wrapped range runs from the oldest block to the area's last block, then restarts at
        // the area's first block and goes on linearly to end; with the oldest block at 8, the
        // order is 8, 9, 0.
        if (mode == RangeWrapped) {
            if (pos < AlarmTrendLastBlock) {
                pos += AlarmTrendBlockSize;
            } else {
                pos = AlarmTrendAreaStart;
                mode = RangeLinear;
            }
        } else if (pos >= end) {
            return true;
        } else {
            pos += AlarmTrendBlockSize;
        }
    }
}

bool clsAlarms::ReadBlock(QIODevice &image, qint32 offset, const QByteArray &block)
{
    const QString key = ImageArea::BlockKey(offset);
    ItemPtr log = Item(key);
    if (!log)
        log = Add(key, 0);
    log->ClearDatas();
    log->setKey(key);
    qint16 st = 0;
    if (!log->SetHeader(block, st)) {
        m_why = log->LastFailure();
        return false;
    }
    const qint32 logNo = *ImageValues::BE16(block, 2);
    // The samples are read from the block the log number names, so a number of 10 or more would
    // point past the ten-block area; the record is flagged with an error and the walk stops.
    if (logNo >= AreaBlocks) {
        log->setError(true);
        m_why = QStringLiteral("log number %1 names no block of the alarm-trend area").arg(logNo);
        return false;
    }
    const QByteArray samples = ReadImageBytes(image, AlarmTrendAreaStart + logNo * AlarmTrendBlockSize,
                                              static_cast<qint16>(AlarmTrendBlockSize));
    const QString path = log->TrendFilePath();
    QFile trend(path);
    if (path.isEmpty() || !trend.open(QIODevice::ReadWrite)) {
        m_why = QStringLiteral("trend file %1: %2").arg(path, trend.errorString());
        return false;
    }
    st = clsAlarm::SamplesAt;
    TrendFileWriter writer(trend);
    // Writes 720 samples at positions -360 to 359 around the alarm; in the tests, with a
    // two-second interval, position -360 lies 720 s before the alarm.
    for (qint32 position = -360; position < 360; ++position) {
        if (!log->SetData(samples, st, writer, position)) {
            m_why = log->LastFailure();
            writer.Flush(); // the samples decoded before the failure stay
            return false;
        }
    }
    if (!writer.Flush()) {
        m_why = QStringLiteral("trend file %1: %2").arg(path, writer.Why());
        return false;
    }
    if (!TrendFiles::CompleteLastRecord(trend)) {
        m_why = QStringLiteral("trend file %1: %2").arg(path, trend.errorString());
        return false;
    }
    return true;
}
