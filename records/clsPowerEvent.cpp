/*
 * Holds up to 1025 decoded power events in a fixed vector, filled in order by SetData from 9-byte
 * blocks and read back by slot through index-checked accessors. SetData appends at the current
 * count, so ClearDatas, which zeroes the count, starts a new list.
 */
#include "records/clsPowerEvent.h"

#include "core/modBinaryDump.h"

clsPowerEvent::clsPowerEvent() : m_events(EventSlots)
{
    ClearDatas();
}

void clsPowerEvent::ClearDatas()
{
    ClearCommon();
    setError(false);
    m_count = 0;
    // The last slot is only ever reached by a 1025th SetData, which fills it first.
    std::fill(m_events.begin(), m_events.end() - 1, PowerEventItem{});
    ClearFailure();
}

qint32 clsPowerEvent::LogCnt(qint16 index) const
{
    return ValidIndex(index) ? m_events[static_cast<size_t>(index)].LogCnt : 0;
}

void clsPowerEvent::setLogCnt(qint16 index, qint32 value)
{
    if (ValidIndex(index))
        m_events[static_cast<size_t>(index)].LogCnt = value;
}

bool clsPowerEvent::Flags(qint16 index) const
{
    return ValidIndex(index) && m_events[static_cast<size_t>(index)].Flags;
}

void clsPowerEvent::setFlags(qint16 index, bool value)
{
    if (ValidIndex(index))
        m_events[static_cast<size_t>(index)].Flags = value;
}

DateValue clsPowerEvent::Dates(qint16 index) const
{
    return ValidIndex(index) ? m_events[static_cast<size_t>(index)].Dates : DateValue(0.0);
}

void clsPowerEvent::setDates(qint16 index, const DateValue &value)
{
    if (ValidIndex(index))
        m_events[static_cast<size_t>(index)].Dates = value;
}

bool clsPowerEvent::SetData(const QByteArray &block)
{
    ClearFailure();
    // A negative count set through setDataCount is also refused, so m_count always indexes a real
    // slot below.
    if (m_count < 0 || m_count >= EventSlots)
        return Fail(QStringLiteral("the record holds %1 events; no slot is free").arg(m_count));
    if (block.size() < BlockBytes)
        return Fail(QStringLiteral("power-event block of %1 bytes is cut short").arg(block.size()));
    PowerEventItem &event = m_events[static_cast<size_t>(m_count)];
    // The counter is big-endian: bytes 0x12 0x34 give 0x12*256+0x34 = 4660.
    event.LogCnt = static_cast<quint8>(block[0]) * 256 + static_cast<quint8>(block[1]);
    event.Dates = modBinaryDump::BytesToDate(block, 2);
    // Only the value 1 means on; 0, 2 or 0xFF all read as off.
    event.Flags = static_cast<quint8>(block[8]) == 1;
    ++m_count;
    return true;
}
