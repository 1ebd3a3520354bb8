#pragma once

#include "records/EventLogRecord.h"

// The alarm events of one block of the memory image's alarm-event area with the block's header;
// stored under the instrument's alarm-event row (Log_Head, Types 5) with one Alarm_Event row per
// event not stored before.
class clsAlarmEvent : public EventLogRecord
{
  public:
    clsAlarmEvent();

    // Text lines: code letter "C", event lines of at least 25 characters (EventLogRecord).
    static constexpr char TextCode = 'C';
    static constexpr int EventLineLength = 25;
    bool SetDataBB(const QString &vData, bool TestFlag) { return SetSerialLine(vData, TestFlag); }
    bool SetDataBC(const QString &vData, bool TestFlag) { return SetGasLine(vData, TestFlag); }
    bool SetDataBD(const QString &vData, bool TestFlag) { return SetDateLine(vData, TestFlag); }
    bool SetDataB0(const QString &vData, bool TestFlag) { return SetEventLine(vData, TestFlag); }

    // Header and gas 0 to their defaults, SeqNo 0, no events (gas and code of slots 0 to 1023 back
    // to 0; their dates stay). LogNo, Key, Instrument, Error and gas entry 1 keep their values.
    void ClearDatas() override;
};
