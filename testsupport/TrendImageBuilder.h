#pragma once

#include "testsupport/EventImageBuilder.h"

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <vector>

// A memory image holding interval trends (header, data and trailer sections laid on the 256-byte pages
// of the interval-trend ring) and alarm trends (a header and 720 sample records per block), besides
// the event and history blocks of its base.
class TrendImageBuilder : public EventImageBuilder
{
  public:
    using EventImageBuilder::EventImageBuilder;

    static constexpr qint32 IntervalArea = 0x40000;
    static constexpr qint32 IntervalAreaEnd = 0x50000;
    static constexpr qint32 AlarmArea = 0x10000;
    static constexpr qint32 AlarmBlockSize = 0x3000;

    static qint32 IntervalPage(int page) { return IntervalArea + page * PageSize; }
    static qint32 AlarmBlock(int block) { return AlarmArea + block * AlarmBlockSize; }

    // Data records: a run of `count` samples of the value (bytes as given: a reading or a marker pair)
    // for a gas slot, and an event (state number) `offset` seconds after the gas's last sample.
    static QByteArray RunRecord(quint8 gasSlot, quint16 value, quint8 count);
    static QByteArray EventRecord(quint8 gasSlot, quint16 offset, quint8 status);

    // One statistics block of a trailer.
    struct Stats {
        quint8 code = 0x20; // 20-25 / 60-65 name the gas slot; anything else repeats the previous gas
        quint16 avr = 0;
        quint16 max = 0;
        QByteArray maxDate = Date(2024, 1, 1, 0, 0, 0);
        quint16 min = 0;
        QByteArray minDate = Date(2024, 1, 1, 0, 0, 0);
    };

    // Lays interval-trend sections one after another from an image offset, as the instrument does:
    // a header or trailer that does not fit the rest of its page starts the next page, data records
    // go on at the next page's first byte when fewer than four bytes of a page are left (the rest of
    // the page stays FF), and the page after the area's last page is the area's first.
    class IntervalWriter
    {
      public:
        IntervalWriter(TrendImageBuilder &image, qint32 offset) : m_image(image), m_at(offset) {}
        qint32 Offset() const { return m_at; }
        // Writes a header section; returns its offset.
        qint32 Header(const Header &header);
        // Writes EE EE and the records; the first record's flags byte is the section's kind byte, so
        // it must be a run record or an event of gas 15.
        void Data(const std::vector<QByteArray> &records);
        // Writes a trailer section: EE EE, two bytes, the blocks, the end code and the end date (DD
        // DD ... for none). Its first block's code is the section's kind byte, so give at least one.
        void Trailer(const std::vector<Stats> &stats, const QByteArray &last, quint8 endCode = 0x26);
        // Leaves the rest of the page erased.
        void NextPage();

      private:
        void Fit(int bytes);
        void Put(const QByteArray &bytes);
        TrendImageBuilder &m_image;
        qint32 m_at;
    };
    IntervalWriter Intervals(qint32 offset) { return IntervalWriter(*this, offset); }

    // One alarm-trend sample record: presence bits (bit s: gas slot s + 1 has a reading) and five raw values.
    struct AlarmSample {
        quint8 present = 0x01;
        std::array<quint16, 5> values{0, 0, 0, 0, 0};
    };
    // Writes block `block` (0 to 9): the header (its logNo names the block of the samples) and, at
    // byte 384, the 720 sample records (fewer are padded with present 0).
    void PutAlarmTrend(int block, const Header &header, const std::vector<AlarmSample> &samples);
    // 720 samples of gas slot 1 whose raw reading is first + i * step.
    static std::vector<AlarmSample> AlarmRamp(quint16 first, quint16 step);

    // The byte size of a header section.
    static int HeaderSize(const Header &header);
};
