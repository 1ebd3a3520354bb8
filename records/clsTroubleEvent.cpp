/*
 * Sets up the trouble-event record on EventLogRecord with its table names and options, and adds
 * clearing of the event slots and a date getter that checks the index range.
 */
#include "records/clsTroubleEvent.h"

clsTroubleEvent::clsTroubleEvent()
    : EventLogRecord({TroubleEvents, "Trouble Events", "Trouble_Event", /*writesLogNo*/ false,
                      /*namesBody*/ true, /*checksUnderNewRow*/ false, "te", /*textGases*/ 5})
{
    ClearDatas();
}

void clsTroubleEvent::ClearDatas()
{
    ClearEventLog();
    const DateValue now = DateValue::now();
    for (auto it = m_events.begin(); it != m_events.end() - 1; ++it) {
        it->Dates = now;
        it->Events = 0;
    }
}

DateValue clsTroubleEvent::DateTimes(qint16 index) const
{
    // Outside the valid range this gives the date value 0 rather than reading a slot.
    return ValidIndex(index) ? Dates(index) : DateValue(0.0);
}
