#pragma once

#include "core/DatabaseSchema.h"
#include "core/GasCaption.h"
#include "records/LogRecord.h"

#include <QByteArray>
#include <vector>

// One event of an event log: the gas (or 15, the instrument body), the block's date and the event code.
struct EventItem {
    qint16 GasNo = 0;
    DateValue Dates = DateValue(0.0);
    qint16 Events = 0;
};

// What the alarm-event and trouble-event records share: the events of one block of their area of the
// memory image with the block's header, stored under one Log_Head row per instrument identity with
// one detail row per event. The kind classes say which row and table, and how they clear.
class EventLogRecord : public clsLogRecord, public NoGasCaption
{
  public:
    static constexpr int EventSlots = 1025; // the event list; its accessors reach slots 0 to 1023
    static constexpr qint16 BodyGas = 15;   // gas number of the instrument body

    // By slot 0 to 1023. Outside: Dates answers the present time, GasNo and Events 0; the sets store
    // nothing there.
    DateValue Dates(qint16 index) const;
    void setDates(qint16 index, const DateValue &value);
    qint16 Events(qint16 index) const;
    void setEvents(qint16 index, qint16 value);
    qint16 GasNo(qint16 index) const;
    void setGasNo(qint16 index, qint16 value);

    qint16 DataCount() const { return static_cast<qint16>(m_count); }

    // Decodes the block's header from st (its first EE) and leaves st just after the lunch-break byte.
    // A gas block for a gas the record does not keep, or a header cut short, fails: false, Error set,
    // and what was decoded before stays.
    bool SetHeader(const QByteArray &block, qint16 &st);
    // Appends the two-byte event entry at st (gas byte, instrument state number), dated with the
    // header's date, and advances st by 2. An entry cut by the end of the block or a full list fails
    // as SetHeader does.
    bool SetData(const QByteArray &block, qint16 &st);

    // Loads the header and both gas entries from the Log_Head row with SeqNo; everything it loads
    // starts from its default first, and the events are dropped (a stored log's events are read from
    // its detail table).
    bool ReLoad() override;

    // ---- Text lines (EventLogText.cpp): the line with its log number and code in columns 1-4 ----
    // Serial number (columns 5-16; stored also when the line is rejected) and the event count
    // (18-21, kept within the event list); false when the count is not numeric.
    bool SetSerialLine(const QString &vData, bool TestFlag);
    // Gas definitions of slots 3 and 4 (4 and 5 of the trend form): checked, passed over, since the
    // record keeps two gas entries; false for a short line or a fitted slot without numbers.
    bool SetGasLine(const QString &vData, bool TestFlag);
    // The log's date and time (columns 5-16); a bad field sets Error. Names and FolderID follow, and
    // the events taken from lines so far get the date. Always true.
    bool SetDateLine(const QString &vData, bool TestFlag);
    // One event: gas number (the digit in column 4, less 1) and state (5-6) into the next free entry,
    // dated with the log's date; false for the digit 0, a gas the kind does not have or a full list.
    bool SetEventLine(const QString &vData, bool TestFlag);

  protected:
    // Update and StoreIn: adds the events not yet stored under the instrument's row of the kind, made on the
    // first store (needs Instrument then) and re-dated on every later one, all in one transaction. Nothing
    // happens without events or with Error set.
    bool WriteLog(LogTransaction &transaction) override;

    struct Kind {
        DataType type;
        const char *names;      // Names of a new Log_Head row
        const char *table;      // the detail table
        bool writesLogNo;       // the new Log_Head row carries the block's LogNo
        bool namesBody;         // gas 15 is stored with the name "Body"
        bool checksUnderNewRow; // events are checked for duplicates also under a row made just now
        const char *textPrefix; // Names prefix of a log read from text lines
        int textGases;          // gas numbers an event line may name (0 to textGases - 1)
    };

    explicit EventLogRecord(const Kind &kind);

    // The shared part of ClearDatas: header and gas 0 to their defaults, no events, SeqNo 0, the
    // database path taken anew.
    void ClearEventLog();

    bool ValidIndex(qint16 index) const { return index >= 0 && index < EventSlots - 1; }
    std::vector<EventItem> m_events;
    qint32 m_count = 0;
    qint32 m_textEvents = 0; // events taken from text lines

  private:
    QString GasNameOf(qint16 gasNo) const;

    Kind m_kind;
};
