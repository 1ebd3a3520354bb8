// The sections of an interval trend in the memory image: header, 4-byte data records, trailer.
#include "core/modBinaryDump.h"
#include "core/modGasCommon.h"
#include "core/TrendFileWriter.h"
#include "core/modTrendFile.h"
#include "records/ImageValues.h"
#include "records/LogBlockHeader.h"
#include "records/LogNames.h"
#include "records/TrendSamples.h"
#include "records/clsInterval.h"

namespace
{
// A statistics block is the code byte, then the average at offset 1, the maximum at 3, its date at
// 5, the minimum at 11 and its date at 13, ending at offset 18.
constexpr int StatsBlockSize = 19;

bool IsTrailerEnd(quint8 code)
{
    // SetTrailer tests this before StatsGas, so an end code never picks a gas.
    return code == 0x26 || code == 0x66;
}

// The gas slot of a statistics block code; the previous block's gas for a code that names none.
int StatsGas(quint8 code, int previous)
{
    // Example: 0x22 gives slot 2 and 0x63 gives slot 3. Any code outside both ranges keeps the
    // previous block's gas, which starts at 0.
    if (code >= 0x20 && code <= 0x25)
        return code - 0x20;
    if (code >= 0x60 && code <= 0x65)
        return code - 0x60;
    return previous;
}

// A date field of the trailer: DD DD in its first two bytes marks "no date".
DateValue TrailerDate(const QByteArray &page, qsizetype at)
{
    // The caller must already have checked the bytes at `at`. SetTrailer does this with its
    // 19-byte and 6-byte Inside checks.
    if (quint8(page.at(at)) == 0xDD && quint8(page.at(at + 1)) == 0xDD)
        return NoDate;
    return modBinaryDump::BytesToDate(page, static_cast<qint16>(at));
}
} // namespace

bool clsInterval::SetHeader(const QByteArray &page, qint16 &st)
{
    QString why;
    const LogBlockHeader::Options options{/*serial03Rule*/ true, /*samplingFromCode*/ true,
                                          /*rangeMarkers*/ true};
    // Decode fills m_header and m_gas. On failure the reason it leaves in why goes to
    // DecodeFailure.
    if (!LogBlockHeader::Decode(page, st, m_header, m_gas, options, &why))
        return DecodeFailure(why);
    return NameTrendLog(QStringLiteral("iv"));
}

bool clsInterval::SetData(const QByteArray &page, qint16 &st, TrendFileWriter &trendFile)
{
    const qsizetype at = st;
    // st moves past the 4-byte record before the bounds check. The caller therefore advances even
    // when a cut-short record gives false.
    st = static_cast<qint16>(st + 4);
    if (!ImageValues::Inside(page, at, 4))
        return false;
    // Byte 2 holds the flags: the high bit selects a run of samples and the low nibble the slot.
    // Example: 0x81 is a run for slot 1, while 0x01 is an event for slot 1.
    const quint8 flags = quint8(page.at(at + 2));
    const int slot = flags & 0x0F;
    if (flags & 0x80)
        return DecodeRun(page, at, slot, trendFile);
    return DecodeEvent(page, at, slot);
}

bool clsInterval::DecodeRun(const QByteArray &page, qsizetype at, int slot, TrendFileWriter &trendFile)
{
    if (slot >= ValueSlots)
        return false;
    // SetData checked all 4 bytes, so the dereference holds. Bytes 0 to 1 are the reading and byte
    // 3 the sample count.
    const quint16 raw = *ImageValues::BE16(page, at);
    const int samples = quint8(page.at(at + 3));
    // A marker is tried first. Only a non-marker reading in a slot with gas settings is scaled by
    // that gas's Point.
    std::optional<float> value = TrendSamples::Marker(raw);
    if (!value && slot < GasEntries)
        value = TrendSamples::ScaledSample(raw, m_gas[static_cast<size_t>(slot)].Point);
    if (!value)
        return false; // a reading for a gas slot the record holds no settings of
    qint32 &counter = m_sampleCounters[static_cast<size_t>(slot)];
    // Each sample bumps the slot's counter before its time is taken. Example: with Interval 10 and
    // the counter at 0, three samples go in as 1, 2 and 3 at +10, +20 and +30 s. A count of 0
    // writes nothing and returns true.
    for (int n = 0; n < samples; ++n) {
        ++counter;
        const DateValue time = m_header.Dates.addSeconds(double(counter) * m_header.Interval);
        if (!trendFile.Put(counter, static_cast<qint16>(slot + 1), *value, time))
            return false;
    }
    return true;
}

bool clsInterval::DecodeEvent(const QByteArray &page, qsizetype at, int slot)
{
    // Slot 15 is read as gas 0.
    const int gas = slot == 15 ? 0 : slot;
    if (gas >= GasEntries)
        return false;
    // An event for a gas with no name is dropped, but it still counts as success.
    if (m_gas[static_cast<size_t>(gas)].Name.isEmpty())
        return true;
    const auto code = modGasCommon::StatusToCode(QString::number(quint8(page.at(at + 3))));
    if (!code)
        return false;
    // Bytes 0 to 1 give the offset in seconds. An offset above 900 is reduced modulo Interval, and
    // a zero Interval is refused before the division. Example: 905 with Interval 60 gives 5.
    qint64 offset = *ImageValues::BE16(page, at);
    if (offset > 900) {
        if (m_header.Interval == 0)
            return false;
        offset %= m_header.Interval;
    }
    // Example: counter 3, Interval 10 and offset 5 put the event 35 s after the header date.
    const double seconds = double(m_sampleCounters[static_cast<size_t>(gas)]) * m_header.Interval + offset;
    return AddEvents(static_cast<qint16>(gas), m_header.Dates.addSeconds(seconds), *code, m_header.Dates) >=
           0;
}

bool clsInterval::SetTrailer(const QByteArray &page, qint16 &st)
{
    // The statistics blocks start 4 bytes past st.
    qsizetype at = st + 4;
    int gas = 0;
    for (;;) {
        const auto code = ImageValues::Byte(page, at);
        if (!code)
            return DecodeFailure(QStringLiteral("interval trend trailer cut short"));
        if (IsTrailerEnd(*code))
            break;
        gas = StatsGas(*code, gas);
        if (gas >= GasEntries)
            return DecodeFailure(
                QStringLiteral("statistics for gas %1, which the record does not keep").arg(gas));
        // All 19 bytes are checked before any field is read, so the BE16 dereferences and
        // TrailerDate calls below stay inside the page.
        if (!ImageValues::Inside(page, at, StatsBlockSize))
            return DecodeFailure(QStringLiteral("interval trend trailer cut short"));
        GasListEntry &entry = m_gas[static_cast<size_t>(gas)];
        const auto stat = [&](qsizetype offset) {
            return TrendSamples::FieldValue(*ImageValues::BE16(page, at + offset), entry.Point);
        };
        entry.Avr = stat(1);
        entry.Max = stat(3);
        entry.MaxDate = TrailerDate(page, at + 5);
        entry.Min = stat(11);
        entry.MinDate = TrailerDate(page, at + 13);
        // For a sampling-1 log, a reading in the average, maximum or minimum sets
        // m_hasBarHoleReading. WriteLog needs that flag before it stores the log.
        if (m_header.Sampling == 1 && (TrendSamples::IsReading(*ImageValues::BE16(page, at + 1)) ||
                                       TrendSamples::IsReading(*ImageValues::BE16(page, at + 3)) ||
                                       TrendSamples::IsReading(*ImageValues::BE16(page, at + 11))))
            m_hasBarHoleReading = true;
        at += StatsBlockSize;
    }
    // The end code is skipped, and st is left just past the 6-byte last date.
    ++at;
    if (!ImageValues::Inside(page, at, 6))
        return DecodeFailure(QStringLiteral("interval trend trailer cut short"));
    m_header.Last = TrailerDate(page, at);
    st = static_cast<qint16>(at + 6);
    return true;
}
