/*
 * Reads and writes fixed-size trend records through any QIODevice, computing byte offsets from
 * one-based record and slot numbers. Writes go through WriteAt, so a record past the end is
 * preceded by zeros. Every read passes stored singles through ReadBackValue, so the zeros of
 * unwritten space read as the no-value mark. The file also converts big-endian singles, cleans log
 * names into file names and deletes data folders.
 */
#include "core/modTrendFile.h"

#include "core/modHexSingle.h"

#include <QDir>
#include <QtEndian>

namespace
{

bool ValidPosition(qint32 record, qint16 slot)
{
    return record >= 1 && slot >= 1 && slot <= modTrendFile::SlotCount;
}

qint64 RecordStart(qint32 record)
{
    return qint64(record - 1) * modTrendFile::RecordSize;
}

qint64 SlotStart(qint32 record, qint16 slot)
{
    // Slot 1 starts 8 bytes in, after the time, and slot 5 ends at byte 27 of its record: record 3
    // slot 5 starts at 56 + 24 = 80.
    return RecordStart(record) + 4 + 4 * slot;
}

// Writes at pos, filling any gap after the current end with zero bytes first (a plain seek past the
// end leaves the gap's content to the platform).
bool WriteAt(QIODevice &file, qint64 pos, const QByteArray &bytes)
{
    const qint64 size = file.size();
    if (pos > size) {
        // When pos equals the size, nothing is filled and the write appends; an earlier pos
        // overwrites in place.
        if (!file.seek(size) || file.write(QByteArray(pos - size, '\0')) != pos - size)
            return false;
    }
    return file.seek(pos) && file.write(bytes) == bytes.size();
}

QByteArray LittleEndian(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray LittleEndian(float value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

bool modTrendFile::PutTrendValue(qint32 record, QIODevice &file, qint16 slot, float value,
                                 const DateValue &time)
{
    if (!ValidPosition(record, slot) || !file.isWritable())
        return false;
    // Comparing with 0.0f also catches -0.0f, so no reading is ever stored as the zero that means
    // unwritten.
    const float stored = value == 0.0f ? StoredZero : value;
    // The time is written first and on every call, so the last write to a record sets its time; if
    // the first write fails, the && skips the second.
    return WriteAt(file, RecordStart(record), LittleEndian(time.value())) &&
           WriteAt(file, SlotStart(record, slot), LittleEndian(stored));
}

bool modTrendFile::GetTrendValue(qint32 record, QIODevice &file, qint16 slot, float &value)
{
    if (!ValidPosition(record, slot) || !file.isReadable())
        return false;
    QByteArray bytes;
    if (file.seek(SlotStart(record, slot)))
        bytes = file.read(4);
    // A failed seek or a short read past the end is not an error: the slot simply reads as
    // unwritten.
    value = bytes.size() == 4 ? ReadBackValue(qFromLittleEndian<float>(bytes.constData())) : UnwrittenValue;
    return true;
}

float modTrendFile::ReadBackValue(float stored)
{
    if (stored == 0.0f)
        return UnwrittenValue;
    if (stored == StoredZero)
        return 0.0f;
    return stored;
}

QVector<modTrendFile::TrendRecord> modTrendFile::ReadTrendFile(QIODevice &file, bool *ok)
{
    QVector<TrendRecord> records;
    if (ok)
        *ok = file.isReadable() && file.seek(0);
    if (!file.isReadable() || !file.seek(0))
        return records;
    const QByteArray all = file.readAll();
    // Integer division drops a torn tail: 59 bytes give 2 records.
    const int count = all.size() / RecordSize;
    records.reserve(count);
    for (int n = 0; n < count; ++n) {
        const char *rec = all.constData() + qint64(n) * RecordSize;
        TrendRecord r;
        r.time = DateValue(qFromLittleEndian<double>(rec));
        for (int s = 0; s < SlotCount; ++s)
            r.values[s] = ReadBackValue(qFromLittleEndian<float>(rec + 8 + 4 * s));
        records << r;
    }
    return records;
}

float modTrendFile::BigEndianSingle(qint32 offset, const QByteArray &bytes, bool *ok)
{
    // The check is done in 64 bits, so an offset near the top of qint32 cannot wrap round when 4
    // is added.
    if (offset < 0 || qint64(offset) + 4 > bytes.size()) {
        if (ok)
            *ok = false;
        return 0.0f;
    }
    return modHexSingle::HexToSingle(QString::fromLatin1(bytes.mid(offset, 4).toHex()), ok);
}

QString modTrendFile::SafeName(const QString &text)
{
    QString name = text;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Neighbours are read from the unchanged text, so a dot that has already become "_" still
        // counts as part of its run: "...." becomes "____".
        const bool dotRun = c == u'.' && ((i > 0 && text.at(i - 1) == u'.') ||
                                          (i + 1 < text.size() && text.at(i + 1) == u'.'));
        const bool edgeDot = c == u'.' && (i == 0 || i == name.size() - 1);
        if (c == u'*' || c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || dotRun || edgeDot)
            name[i] = u'_';
    }
    return name;
}

void modTrendFile::DeleteDataFolder(const QString &path)
{
    // An empty path would name the current folder.
    if (path.trimmed().isEmpty())
        return;
    QDir dir(path);
    if (dir.exists())
        dir.removeRecursively();
}
