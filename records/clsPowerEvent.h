#pragma once

#include "core/GasCaption.h"
#include "records/LogRecord.h"

#include <QByteArray>
#include <vector>

// One switch-on or switch-off of the instrument.
struct PowerEventItem {
    qint32 LogCnt = 0;
    DateValue Dates = NoDate;
    bool Flags = false; // true: switched on
};

// The power events of an instrument: taken from the power-event area of the memory image, stored
// under one Log_Head row (Types 7) per instrument identity with one Power_Event row per event. The
// identity of the stored rows comes from the attached instrument, not from the image.
class clsPowerEvent : public clsLogRecord, public NoGasCaption
{
  public:
    static constexpr int EventSlots = 1025; // the event list; its accessors reach slots 0 to 1023
    static constexpr int BlockBytes = 9;    // bytes of a block that hold the event

    clsPowerEvent();

    // Header and gas 0 to their defaults, no events, SeqNo 0. Key, Instrument and LogNo stay.
    void ClearDatas() override;

    // The events, by slot 0 to 1023: 0, false and the date value 0 outside; the sets store nothing there.
    qint32 LogCnt(qint16 index) const;
    void setLogCnt(qint16 index, qint32 value);
    bool Flags(qint16 index) const;
    void setFlags(qint16 index, bool value);
    DateValue Dates(qint16 index) const;
    void setDates(qint16 index, const DateValue &value);

    qint16 DataCount() const { return static_cast<qint16>(m_count); }
    // Stores n, at most 1024; a negative n as it stands.
    void setDataCount(qint16 n) { m_count = n < 1024 ? n : 1024; }

    // Appends the event of one power-event block (counter, image date, on/off byte). False when the
    // block is shorter than the event or the list is full; nothing changes then.
    // A text line "FD": the event's date and time (columns 5-16) and power flag ("1111" in 17-20 is
    // on) as the next event. A bad date or time sets Error, writes a serial-log line (not testing)
    // and adds no event. False when the list is full; with TestFlag nothing is read.
    bool SetDataF0(const QString &vData, bool TestFlag);
    bool SetData(const QByteArray &block);

    // Loads the header and gas 0 from the Log_Head row with SeqNo; everything it loads starts from its
    // default first, and the events are dropped (a stored log's events are read from the database).
    bool ReLoad() override;

  protected:
    // Update and StoreIn: adds the events not yet stored (same time to the second) under the instrument's
    // power-event row, made on the first store and re-dated on every later one, all in one transaction.
    // Nothing happens without events or with Error set; needs Instrument.
    bool WriteLog(LogTransaction &transaction) override;

  private:
    bool ValidIndex(qint16 index) const { return index >= 0 && index < EventSlots - 1; }

    std::vector<PowerEventItem> m_events;
    qint32 m_count = 0;
};
