#pragma once

#include "records/EventLogCollection.h"
#include "records/clsAlarmEvent.h"

// The alarm events of one memory image: one record per used block of the alarm-event area, keyed by
// the block's image offset ("327680 L" to "392960 L"), in block order.
class clsAlarmEvents : public EventLogCollection<clsAlarmEvent>
{
  public:
    clsAlarmEvents() : EventLogCollection(ImageArea::AlarmEvents, QStringLiteral("Alarm Events")) {}
};
