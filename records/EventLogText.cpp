// The text-line form of alarm-event and trouble-event logs.
#include "core/modGasCommon.h"
#include "records/EventLogRecord.h"
#include "records/LogNames.h"
#include "records/TrendText.h"

using TrendText::Mid;

bool EventLogRecord::SetSerialLine(const QString &vData, bool TestFlag)
{
    // Mid counts from 1. The serial number is the 12 characters from column 5, which is
    // "SN-EVENT-001" in "03CBSN-EVENT-001 0012".
    if (!TestFlag)
        m_header.setSerialNo(Mid(vData, 5, 12));
    const auto count = TrendText::Whole(Mid(vData, 18, 4));
    // Columns 18 to 21 must be numeric and a whole number, otherwise the line is rejected, whether
    // testing or not.
    if (!TrendText::Numeric(Mid(vData, 18, 4)) || !count)
        return false;
    if (!TestFlag)
        m_count = qBound(0, *count, EventSlots - 1); // never more events than the list holds
    return true;
}

bool EventLogRecord::SetGasLine(const QString &vData, bool)
{
    return TrendText::CheckGasDefinitions(vData);
}

bool EventLogRecord::SetDateLine(const QString &vData, bool TestFlag)
{
    // The line is parsed into a copy, so a test pass leaves m_header untouched. The zero Interval
    // matches the "0000" appended in place of the missing field.
    LogHeaderFields read = m_header;
    read.Interval = 0;
    // The start line's date and time fields, without an interval (columns 17-20 are not read).
    const bool good = TrendText::ReadStartLine(Mid(vData, 1, 16) + QStringLiteral("0000"), TestFlag, read);
    // Error is set even when TestFlag is on, before the early return.
    if (!good)
        setError(true);
    if (TestFlag)
        return true;
    m_header.Dates = read.Dates;
    m_header.Names =
        LogNames::LogName(QLatin1String(m_kind.textPrefix), m_header.Dates, QString()).chopped(1);
    m_header.FolderID = LogNames::FolderId(m_header.Dates);
    // Event lines that came before this date line were given the old header date, so they are
    // updated to this one.
    for (qint32 i = 0; i < m_textEvents && i < EventSlots - 1; ++i)
        m_events[static_cast<size_t>(i)].Dates = m_header.Dates;
    return true;
}

bool EventLogRecord::SetEventLine(const QString &vData, bool TestFlag)
{
    // Column 4 holds the gas as a digit from 1 to textGases. A blank or a non-digit gives -1 and
    // is rejected, and so is a full list.
    const int digit = Mid(vData, 4, 1).isEmpty() ? -1 : Mid(vData, 4, 1).at(0).digitValue();
    if (digit < 1 || digit > m_kind.textGases || m_textEvents >= EventSlots - 1)
        return false;
    if (TestFlag)
        return true;
    EventItem &event = m_events[static_cast<size_t>(m_textEvents)];
    // Gas numbers are stored from zero, so digit 1 becomes GasNo 0.
    event.GasNo = static_cast<qint16>(digit - 1);
    event.Events =
        modGasCommon::StatusToCode(Mid(vData, 5, 2)).value_or(static_cast<qint16>(modGasCommon::NoValue));
    event.Dates = m_header.Dates;
    // The count follows the event lines actually read, replacing the count taken from the serial
    // line.
    m_count = ++m_textEvents;
    return true;
}
