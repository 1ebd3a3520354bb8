#pragma once

#include "records/MarkedBlockCollection.h"
#include "records/clsHistory.h"

// The calibration histories and bump tests of one memory image: one record per used block of the
// history area, keyed by the block's image offset ("458752 L" to "524032 L"), in block order. The
// collection keeps no identity lines and makes no new-data notice.
class clsHistorys : public MarkedBlockCollection<clsHistory, qint16, false>
{
  public:
    clsHistorys() : MarkedBlockCollection(ImageArea::History, QStringLiteral("History")) {}

    // One text line of a calibration history (columns 3-8 date, 9-14 time, 15-19 before, 20-24
    // after, 25-34 gas name) for the gas given, into the collection's one record "01 L" (made when
    // new). A bad date or time sets the record's Error (and, not testing, writes a serial-log line);
    // a line with a good date adds its result unless testing. False only for a line of 20 characters
    // or fewer.
    bool SetDatas(qint16 GasNo, const QString &vData, bool TestFlag);

  protected:
    // Result entries up to the end mark FF; one pair EE EE before an entry is passed over.
    bool ReadEntries(clsHistory &record, const QByteArray &block, qint16 &st) override
    {
        for (;;) {
            if (ImageValues::BE16(block, st) == 0xEEEE)
                st = static_cast<qint16>(st + 2);
            if (ImageValues::Byte(block, st) == quint8(0xFF))
                return true;
            if (!record.SetData(block, st)) // also for an entry position past the block
                return false;
        }
    }
};
