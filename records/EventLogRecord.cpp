/*
 * Holds and decodes the events of an event-log record. A vector of EventSlots entries is filled in
 * order by SetData from the block's two-byte entries, and m_count is the next free slot.
 * Index-checked accessors read and write single slots, and a gas caption lookup serves the detail
 * rows. SetHeader must run before SetData, because each entry is dated with the header's date.
 * ClearEventLog drops the events by resetting the counts rather than the vector.
 */
#include "records/EventLogRecord.h"

#include "core/modGasCommon.h"
#include "records/ImageValues.h"

// The vector is sized once here; slots are overwritten in place and never resized.
EventLogRecord::EventLogRecord(const Kind &kind) : m_events(EventSlots), m_kind(kind) {}

void EventLogRecord::ClearEventLog()
{
    ClearCommon();
    m_count = 0;
    m_textEvents = 0;
    ClearFailure();
}

DateValue EventLogRecord::Dates(qint16 index) const
{
    return ValidIndex(index) ? m_events[static_cast<size_t>(index)].Dates : DateValue::now();
}

void EventLogRecord::setDates(qint16 index, const DateValue &value)
{
    if (ValidIndex(index))
        m_events[static_cast<size_t>(index)].Dates = value;
}

qint16 EventLogRecord::Events(qint16 index) const
{
    return ValidIndex(index) ? m_events[static_cast<size_t>(index)].Events : qint16(0);
}

void EventLogRecord::setEvents(qint16 index, qint16 value)
{
    if (ValidIndex(index))
        m_events[static_cast<size_t>(index)].Events = value;
}

qint16 EventLogRecord::GasNo(qint16 index) const
{
    return ValidIndex(index) ? m_events[static_cast<size_t>(index)].GasNo : qint16(0);
}

void EventLogRecord::setGasNo(qint16 index, qint16 value)
{
    if (ValidIndex(index))
        m_events[static_cast<size_t>(index)].GasNo = value;
}

bool EventLogRecord::SetHeader(const QByteArray &block, qint16 &st)
{
    ClearFailure();
    // The failure is cleared first, so an earlier failure does not outlive a good header.
    return DecodeEventBlockHeader(block, st);
}

bool EventLogRecord::SetData(const QByteArray &block, qint16 &st)
{
    ClearFailure();
    // With m_count at EventSlots or beyond, no slot is left and the entry is refused before st
    // moves.
    if (m_count < 0 || m_count >= EventSlots)
        return DecodeFailure(QStringLiteral("the record holds %1 events; no slot is free").arg(m_count));
    // Byte answers empty past the end of the block, which catches an entry cut short.
    const auto gasByte = ImageValues::Byte(block, st);
    const auto status = ImageValues::Byte(block, st + 1);
    if (!gasByte || !status)
        return DecodeFailure(
            QStringLiteral("the event list reaches the end of the block without its end mark"));
    EventItem &event = m_events[static_cast<size_t>(m_count)];
    // The gas number is the byte less 0x70; for example, 0x72 gives 2.
    event.GasNo = static_cast<qint16>(*gasByte - 0x70);
    // The status is looked up as its decimal text, for example 5 as "5"; an unknown status is
    // stored as NoValue.
    event.Events = modGasCommon::StatusToCode(QString::number(*status))
                       .value_or(static_cast<qint16>(modGasCommon::NoValue));
    event.Dates = m_header.Dates;
    ++m_count;
    // st moves only on success, so after a failure it still points at the rejected entry.
    st = static_cast<qint16>(st + 2);
    return true;
}

QString EventLogRecord::GasNameOf(qint16 gasNo) const
{
    // Gas 15 is named "Body" only for kinds that set namesBody; otherwise it falls into the range
    // check below and gets the blank caption.
    if (m_kind.namesBody && gasNo == BodyGas)
        return QStringLiteral("Body");
    if (gasNo < 0 || gasNo >= GasEntries)
        return QString::fromLatin1(modGasCommon::BlankGasCaption);
    const GasListEntry &gas = m_gas[static_cast<size_t>(gasNo)];
    // The detail column holds at most 20 characters.
    return modGasCommon::GasCaptionText(gas.Name, gas.Unit, gas.Full, gas.Point).left(20);
}
