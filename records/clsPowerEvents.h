#pragma once

#include "records/LogRecords.h"
#include "records/clsPowerEvent.h"

// The power events of one memory image: one record per used block of the power-event area, keyed by
// the block's image offset ("0 L" to "65280 L"), in block order.
class clsPowerEvents : public LogRecordCollection<clsPowerEvent>
{
  public:
    // Examines every block of the power-event area; a block whose first two bytes are not both FF
    // hands its event to the record of its key (made when new). A missing file, a block cut by the end
    // of the file or an event that cannot be taken ends the read: false, with a line in FailLine; the
    // records before it stay. Blocks that lie wholly past the end of a short file are not there to
    // read and count as unused.
    bool ReadBinaryLog(const ImageSource &source) override;
    // One text line of a power-event log: columns 1-2 the log number (its record made when new), 3-4
    // the code; "FD" lines (at least 24 characters) add an event. False for a line of 20 characters or
    // fewer, a log number that is no number or a rejected "FD" line; with TestFlag a rejected line is
    // added to FailLine.
    bool SetDatas(const QString &vData, bool TestFlag);

    // Every record's events go under the one power-event row of the instrument they are stored for:
    // one log, whatever the number of blocks.
    qint32 LogCount() const override { return Count() > 0 ? 1 : 0; }
    std::vector<std::shared_ptr<clsLogRecord>> LogItems(qint32 log) const override;
};
