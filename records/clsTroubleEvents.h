#pragma once

#include "records/EventLogCollection.h"
#include "records/clsTroubleEvent.h"

// The trouble events of one memory image: one record per used block of the trouble-event area, keyed
// by the block's image offset ("393216 L" to "458496 L"), in block order.
class clsTroubleEvents : public EventLogCollection<clsTroubleEvent>
{
  public:
    clsTroubleEvents() : EventLogCollection(ImageArea::TroubleEvents, QStringLiteral("Trouble Events")) {}
};
