#pragma once

#include "records/MarkedBlockCollection.h"

// The collection of an event kind: after a block's header, one event per two-byte entry up to the
// end mark FF.
template <class EventRecordT> class EventLogCollection : public MarkedBlockCollection<EventRecordT>
{
  protected:
    using MarkedBlockCollection<EventRecordT>::MarkedBlockCollection;

    bool ReadEntries(EventRecordT &record, const QByteArray &block, qint16 &st) override
    {
        // An entry position past the block is no end mark: SetData then fails on it.
        while (ImageValues::Byte(block, st) != quint8(0xFF)) {
            if (!record.SetData(block, st))
                return false;
        }
        return true;
    }
};
