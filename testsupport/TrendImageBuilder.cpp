/*
 * Encodes interval-trend records and alarm-trend blocks into the base image's bytes. An
 * IntervalWriter keeps one moving offset. Before each section or record, Fit moves that offset to
 * the next page if the bytes would cross a page end. Each write wraps the offset back to
 * IntervalArea once it reaches IntervalAreaEnd.
 */
#include "testsupport/TrendImageBuilder.h"

QByteArray TrendImageBuilder::RunRecord(quint8 gasSlot, quint16 value, quint8 count)
{
    // The value is written big-endian, then the flags byte 0x80 with the slot's low nibble, then
    // the count. For example, slot 2, value 0x0123 and count 5 give 01 23 82 05.
    QByteArray r(4, '\0');
    r[0] = char(value >> 8);
    r[1] = char(value & 0xFF);
    r[2] = char(0x80 | (gasSlot & 0x0F));
    r[3] = char(count);
    return r;
}

QByteArray TrendImageBuilder::EventRecord(quint8 gasSlot, quint16 offset, quint8 status)
{
    QByteArray r(4, '\0');
    r[0] = char(offset >> 8);
    r[1] = char(offset & 0xFF);
    // This differs from a run record only in bit 7 of the third byte, which stays clear.
    r[2] = char(gasSlot & 0x0F);
    r[3] = char(status);
    return r;
}

int TrendImageBuilder::HeaderSize(const Header &header)
{
    // End codes 08, 28 and 48 add a 13-byte block. For example, two gases with end code 0x26 give
    // 60 + 52 + 8 = 120 bytes.
    const bool range = header.endCode == 0x08 || header.endCode == 0x28 || header.endCode == 0x48;
    return 60 + 26 * int(header.gases.size()) + (range ? 13 : 0) + 8;
}

void TrendImageBuilder::IntervalWriter::Fit(int bytes)
{
    // The page position is counted from IntervalArea, so pages line up with the area's start.
    const qint32 inPage = (m_at - IntervalArea) % PageSize;
    if (inPage + bytes > PageSize)
        NextPage();
}

void TrendImageBuilder::IntervalWriter::NextPage()
{
    const qint32 inPage = (m_at - IntervalArea) % PageSize;
    // At a page start nothing is skipped; otherwise the bytes up to the page end are left
    // unwritten.
    if (inPage != 0)
        m_at += PageSize - inPage;
    if (m_at >= IntervalAreaEnd)
        m_at = IntervalArea;
}

void TrendImageBuilder::IntervalWriter::Put(const QByteArray &bytes)
{
    m_image.PutBytes(m_at, bytes);
    m_at += bytes.size();
    if (m_at >= IntervalAreaEnd)
        m_at = IntervalArea;
}

qint32 TrendImageBuilder::IntervalWriter::Header(const LogImageBuilder::Header &header)
{
    Fit(HeaderSize(header));
    const qint32 at = m_at;
    // PutLogBlockHeader's return value becomes the next write position.
    m_at = m_image.PutLogBlockHeader(at, header);
    if (m_at >= IntervalAreaEnd)
        m_at = IntervalArea;
    return at;
}

void TrendImageBuilder::IntervalWriter::Data(const std::vector<QByteArray> &records)
{
    // Six bytes keep the EE EE marker and the first record on one page.
    Fit(6);
    Put(QByteArray::fromHex("EEEE"));
    for (const QByteArray &record : records) {
        Fit(4);
        Put(record);
    }
}

void TrendImageBuilder::IntervalWriter::Trailer(const std::vector<Stats> &stats, const QByteArray &last,
                                                quint8 endCode)
{
    // The whole trailer must fit on one page: 4 bytes, plus 19 per block (code, three 16-bit
    // values and two 6-byte dates), plus 7. For example, two blocks need 49 bytes.
    Fit(4 + 19 * int(stats.size()) + 7);
    QByteArray bytes = QByteArray::fromHex("EEEE0000");
    for (const Stats &s : stats) {
        QByteArray block(1, char(s.code));
        const auto be16 = [&block](quint16 v) { block.append(char(v >> 8)).append(char(v & 0xFF)); };
        be16(s.avr);
        be16(s.max);
        block.append(s.maxDate.left(6));
        be16(s.min);
        block.append(s.minDate.left(6));
        bytes.append(block);
    }
    bytes.append(char(endCode));
    bytes.append(last.left(6));
    Put(bytes);
}

void TrendImageBuilder::PutAlarmTrend(int block, const Header &header,
                                      const std::vector<AlarmSample> &samples)
{
    const qint32 at = AlarmBlock(block);
    // Zero-filling the block first leaves the unwritten bytes of each record zero.
    Fill(at, AlarmBlockSize, 0x00);
    PutLogBlockHeader(at, header);
    for (int i = 0; i < 720; ++i) {
        // Records are 16 bytes each, starting at byte 384: 384 + 720 * 16 = 11904 bytes, within
        // the 12288-byte block.
        const qint32 rec = at + 384 + i * 16;
        const AlarmSample s = size_t(i) < samples.size() ? samples[size_t(i)] : AlarmSample{0, {}};
        PutByte(rec, 0);
        PutByte(rec + 1, s.present);
        for (int v = 0; v < 5; ++v)
            PutBE16(rec + 2 + 2 * v, s.values[size_t(v)]);
    }
}

std::vector<TrendImageBuilder::AlarmSample> TrendImageBuilder::AlarmRamp(quint16 first, quint16 step)
{
    std::vector<AlarmSample> samples(720);
    for (int i = 0; i < 720; ++i)
        samples[size_t(i)].values[0] = quint16(first + i * step);
    return samples;
}
