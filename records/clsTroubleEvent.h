#pragma once

#include "records/EventLogRecord.h"

// The trouble events of one block of the memory image's trouble-event area with the block's header;
// stored under the instrument's trouble-event row (Log_Head, Types 6) with one Trouble_Event row per
// event. Gas number 15 is the instrument body.
class clsTroubleEvent : public EventLogRecord
{
  public:
    clsTroubleEvent();

    // Text lines: code letter "D", event lines of at least 24 characters (EventLogRecord).
    static constexpr char TextCode = 'D';
    static constexpr int EventLineLength = 24;
    bool SetDataDB(const QString &vData, bool TestFlag) { return SetSerialLine(vData, TestFlag); }
    bool SetDataDC(const QString &vData, bool TestFlag) { return SetGasLine(vData, TestFlag); }
    bool SetDataDD(const QString &vData, bool TestFlag) { return SetDateLine(vData, TestFlag); }
    bool SetDataD0(const QString &vData, bool TestFlag) { return SetEventLine(vData, TestFlag); }

    // Header and gas 0 to their defaults, SeqNo 0, no events: slots 0 to 1023 get code 0 and the
    // present time (their gas numbers stay). LogNo, Key, Instrument, Error and gas entry 1 stay.
    void ClearDatas() override;

    // The date of a slot, as Dates; outside 0 to 1023 the date value 0, and the set stores nothing.
    DateValue DateTimes(qint16 index) const;
    void setDateTimes(qint16 index, const DateValue &value) { setDates(index, value); }

    // Stores n, at most 1024; a negative n as it stands (no event can then be added).
    void setDataCount(qint16 n) { m_count = n < 1024 ? n : 1024; }
};
