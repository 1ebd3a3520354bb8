/*
 * Gives the alarm-event record its fixed settings (Alarm Events name, Alarm_Event table, "ae",
 * four text gases) and clears its events, leaving each event's date and the last slot untouched.
 */
#include "records/clsAlarmEvent.h"

clsAlarmEvent::clsAlarmEvent()
    : EventLogRecord({AlarmEvents, "Alarm Events", "Alarm_Event", /*writesLogNo*/ true,
                      /*namesBody*/ false, /*checksUnderNewRow*/ true, "ae", /*textGases*/ 4})
{
    ClearDatas();
}

void clsAlarmEvent::ClearDatas()
{
    ClearEventLog();
    for (auto it = m_events.begin(); it != m_events.end() - 1; ++it) {
        it->GasNo = 0;
        it->Events = 0;
    }
}
