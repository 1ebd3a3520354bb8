/*
 * Put turns a record and slot into a byte offset. Store copies the bytes into the page holding
 * that offset. PageAt reads that page from the file, or zero-fills it past the file's end. Flush
 * writes only the dirty pages, bounded by m_end and zero-filling from m_onDisk. Once Fail sets a
 * reason, every later Put and Flush returns false.
 */
#include "core/TrendFileWriter.h"

#include "core/modTrendFile.h"

#include <QtEndian>
#include <cstring>

namespace
{
// A page is a whole number of records.
constexpr qint64 PageBytes(qint64 records)
{
    return records * modTrendFile::RecordSize;
}
} // namespace

TrendFileWriter::TrendFileWriter(QFileDevice &file) : m_file(file), m_end(file.size()), m_onDisk(file.size())
{
}

TrendFileWriter::~TrendFileWriter()
{
    Flush();
}

bool TrendFileWriter::Put(qint32 record, qint16 slot, float value, const DateValue &time)
{
    if (record < 1 || slot < 1 || slot > modTrendFile::SlotCount || Failed())
        return false;
    // Records count from 1. The 8-byte time sits at the record's start, and slot s at start + 4 +
    // 4*s, so slot 1 is at +8 and slot 5 at +24.
    const qint64 start = qint64(record - 1) * modTrendFile::RecordSize;
    char bytes[8];
    qToLittleEndian(time.value(), bytes);
    Store(start, bytes, 8);
    // -0.0f compares equal to 0.0f, so it too is stored as StoredZero.
    qToLittleEndian(value == 0.0f ? modTrendFile::StoredZero : value, bytes);
    Store(start + 4 + 4 * slot, bytes, 4);
    return !Failed();
}

// Pages hold whole records, so a field never spans two pages.
void TrendFileWriter::Store(qint64 offset, const char *bytes, int length)
{
    const qint64 pageBytes = PageBytes(RecordsPerPage);
    // A null page means a read or flush has failed. The value is then dropped, and Put sees
    // Failed().
    Page *page = PageAt(offset / pageBytes);
    if (!page)
        return;
    std::memcpy(page->bytes.data() + offset % pageBytes, bytes, size_t(length));
    page->dirty = true;
    m_end = qMax(m_end, offset + length);
}

TrendFileWriter::Page *TrendFileWriter::PageAt(qint64 index)
{
    const auto found = m_pages.find(index);
    if (found != m_pages.end())
        return &found->second;
    // When the cache is full, every page is written and then all are dropped together, rather than
    // dropping one. A failed flush keeps the pages and yields null.
    if (m_pages.size() >= PagesHeld) {
        if (!Flush())
            return nullptr;
        m_pages.clear();
    }
    const qint64 pageBytes = PageBytes(RecordsPerPage);
    const qint64 start = index * pageBytes;
    Page page;
    if (start < m_onDisk) {
        // Only the part of the page that already lies on disk is read. Anything short of that is a
        // failure.
        const qint64 wanted = qMin(pageBytes, m_onDisk - start);
        if (!m_file.seek(start))
            return Fail(m_file.errorString()), nullptr;
        page.bytes = m_file.read(wanted);
        if (page.bytes.size() != wanted)
            return Fail(m_file.errorString()), nullptr;
    }
    // The rest of the page is padded with zeros, so the page is always full length for memcpy.
    page.bytes.append(QByteArray(pageBytes - page.bytes.size(), '\0'));
    return &m_pages.emplace(index, std::move(page)).first->second;
}

bool TrendFileWriter::Flush()
{
    if (Failed())
        return false;
    const qint64 pageBytes = PageBytes(RecordsPerPage);
    for (auto &[index, page] : m_pages) {
        if (!page.dirty)
            continue;
        const qint64 start = index * pageBytes;
        // The last page is written only up to m_end, so the file grows to the last byte written
        // and no further.
        const qint64 length = qMin(pageBytes, m_end - start);
        // A page starting past the current end first has the gap from m_onDisk zero-filled, so the
        // file holds no bytes that were never written.
        if (start > m_onDisk) {
            const QByteArray gap(start - m_onDisk, '\0');
            if (!m_file.seek(m_onDisk) || m_file.write(gap) != gap.size())
                return Fail(m_file.errorString());
        }
        if (!m_file.seek(start) || m_file.write(page.bytes.constData(), length) != length)
            return Fail(m_file.errorString());
        m_onDisk = qMax(m_onDisk, start + length);
        page.dirty = false;
    }
    if (!m_file.flush())
        return Fail(m_file.errorString());
    return true;
}

bool TrendFileWriter::Fail(const QString &why)
{
    // An empty errorString would leave m_why empty and Failed() false, so a fixed text takes its
    // place.
    m_why = why.isEmpty() ? QStringLiteral("the trend file could not be written") : why;
    return false;
}
