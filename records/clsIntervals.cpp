/*
 * Decodes the interval-trend ring of a memory image into clsInterval records. ReadBinaryLog opens
 * the image, asks for the ring's range, and hands the start offset to IntervalWalk. IntervalWalk
 * reads one whole page at a time and looks at byte index st for a 0xEEEE marker, whose kind byte
 * picks the section. A header opens or reuses the record keyed by the header's offset, a data
 * section streams records into that record's trend file, and a trailer closes the log. The first
 * section that fails ends the walk, and a line naming the block and the reason goes into FailLine.
 */
#include "records/clsIntervals.h"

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

constexpr qint16 PageSize = IntervalTrendPageSize;
// Pages in the 0x10000-byte area, for example 256 for 256-byte pages. This is the total given to
// the progress callback.
constexpr int AreaPages = 0x10000 / PageSize;

bool IsHeaderKind(quint8 kind)
{
    return kind == 0x00 || kind == 0x40;
}

bool IsTrailerKind(quint8 kind)
{
    return (kind >= 0x20 && kind <= 0x25) || (kind >= 0x60 && kind <= 0x65);
}

// One walk round the ring: the current page (always read whole, from its first byte, so no byte is
// decoded twice) and the byte index st in it.
class IntervalWalk
{
  public:
    IntervalWalk(clsIntervals &logs, QIODevice &image, qint16 mode, qint32 start, qint32 end,
                 const clsIntervals::Progress &progress)
        : m_logs(logs), m_image(image), m_progress(progress), m_mode(mode), m_end(end),
          m_offset(start - (start - IntervalTrendAreaStart) % PageSize),
          m_st(static_cast<qint16>(start - m_offset))
    {
        m_bytes = ReadImageBytes(m_image, m_offset, PageSize);
    }

    // True when the walk reached its end; false (why set) when a section stopped it.
    bool Run()
    {
        // Each pass decodes one section or steps a page. A section that leaves st at the page end
        // moves the walk on.
        while (!m_ended) {
            if (!Pass())
                return false;
            if (!m_ended && AtPageEnd())
                Step();
        }
        return true;
    }
    QString Why() const { return m_why; }
    qint32 Offset() const { return m_offset + m_st; }

  private:
    // The page is done when st runs past its bytes or meets an erased 0xFF byte.
    bool AtPageEnd() const { return m_st >= m_bytes.size() || quint8(m_bytes.at(m_st)) == 0xFF; }
    bool AtMarker() const { return ImageValues::BE16(m_bytes, m_st) == 0xEEEE; }

    void Step()
    {
        // A false answer from NextIntervalBlock ends the walk. m_blankRun carries its count from
        // one step to the next.
        m_ended = !NextIntervalBlock(m_mode, m_image, m_end, m_offset, m_st, PageSize, m_bytes, m_blankRun);
        if (m_progress)
            m_progress(++m_pagesWalked, AreaPages);
    }

    bool Fail(const QString &why)
    {
        m_why = why;
        return false;
    }

    // Looks at the byte at st: a section is decoded, anything else steps to the next page.
    bool Pass()
    {
        // Anything other than a marker at st gives up the rest of the page.
        if (!AtMarker()) {
            Step();
            return true;
        }
        // The kind byte lies four bytes past the marker; a page too short to hold it is damage.
        const auto kind = ImageValues::Byte(m_bytes, m_st + 4);
        if (!kind)
            return Fail(QStringLiteral("a section is cut by the end of its page"));
        // A header is decoded whether or not a log is open.
        if (IsHeaderKind(*kind))
            return Header();
        // Whether a log is open is read before a trailer clears the flag.
        const bool inLog = m_current && m_inLog;
        if (IsTrailerKind(*kind)) {
            // A trailer ends the open log even if it is then skipped.
            m_inLog = false;
            if (!inLog) {
                Step();
                return true;
            }
            return m_current->SetTrailer(m_bytes, m_st) || Fail(m_current->LastFailure());
        }
        // A data section outside an open log is skipped with its page.
        if (!inLog) {
            Step();
            return true;
        }
        return DataSection();
    }

    bool Header()
    {
        // The key is the header's own image offset, so two headers on one page are two records.
        const QString key = ImageArea::BlockKey(Offset());
        m_current = m_logs.Item(key);
        if (!m_current)
            m_current = m_logs.Add(key, 0);
        // ClearDatas empties Key, so setKey must come after it.
        m_current->ClearDatas();
        m_current->setKey(key);
        // A failing SetHeader ends the walk. The record stays in the collection with Error set.
        m_inLog = true;
        return m_current->SetHeader(m_bytes, m_st) || Fail(m_current->LastFailure());
    }

    bool DataSection()
    {
        const QString path = m_current->TrendFilePath();
        QFile trend(path);
        // ReadWrite creates a missing file and does not truncate an existing one. The bytes past
        // what the walk writes stay.
        if (path.isEmpty() || !trend.open(QIODevice::ReadWrite))
            return Fail(QStringLiteral("trend file %1: %2").arg(path, trend.errorString()));
        // Moves st past the two marker bytes to the first record.
        m_st = static_cast<qint16>(m_st + 2);
        TrendFileWriter writer(trend);
        while (!AtMarker()) {
            if (!ImageValues::Inside(m_bytes, m_st, 4)) {
                writer.Flush(); // what was decoded before the damage stays
                return Fail(QStringLiteral("a data record is cut by the end of its page"));
            }
            // A record that SetData skips does not stop the walk; only a failure of the writer
            // does.
            m_current->SetData(m_bytes, m_st, writer);
            if (writer.Failed())
                return Fail(QStringLiteral("trend file %1: %2").arg(path, writer.Why()));
            // A section may run on into the next page. The loop resumes at st in the freshly read
            // page.
            if (AtPageEnd()) {
                Step();
                if (m_ended)
                    break;
            }
        }
        if (!writer.Flush())
            return Fail(QStringLiteral("trend file %1: %2").arg(path, writer.Why()));
        // The last sample's record holds only the slots written; it still counts as a whole record.
        if (!TrendFiles::CompleteLastRecord(trend))
            return Fail(QStringLiteral("trend file %1: %2").arg(path, trend.errorString()));
        return true;
    }

    clsIntervals &m_logs;
    QIODevice &m_image;
    // A reference to the collection's callback, so the walk must end before the collection does.
    const clsIntervals::Progress &m_progress;
    int m_pagesWalked = 0;
    qint16 m_mode;
    qint32 m_end;
    qint32 m_offset;
    qint16 m_st;
    QByteArray m_bytes;
    qint16 m_blankRun = 0;
    bool m_ended = false;
    bool m_inLog = false;
    // The record being filled; null until the first header.
    clsIntervals::ItemPtr m_current;
    QString m_why;
};
} // namespace

bool clsIntervals::ReadBinaryLog(const ImageSource &source)
{
    ImageFile opened;
    if (!opened.Open(source)) {
        AppendFailLine(QStringLiteral("Interval trends: image file %1 cannot be read").arg(source.Name()));
        return false;
    }
    QIODevice &image = opened.Device();
    qint32 start = -1;
    qint32 end = 0;
    qint16 mode = RangeEmpty;
    FindIntervalTrendRange(image, start, end, mode);
    // An empty or unfound area answers false and adds no line to FailLine.
    if (start < 0 || mode == RangeEmpty)
        return false;
    IntervalWalk walk(*this, image, mode, start, end, m_progress);
    if (walk.Run())
        return true;
    // Names the block at the offset where the walk stopped, so the line points at the damaged
    // section.
    AppendFailLine(
        QStringLiteral("Interval trend %1: %2").arg(ImageArea::BlockKey(walk.Offset()), walk.Why()));
    return false;
}
