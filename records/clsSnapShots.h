#pragma once

#include "records/LogRecords.h"
#include "records/clsSnapShot.h"

// The snap shots of one memory image, one per used page of the snap-shot area, keyed by the page's
// image offset ("196608 L" for the first page), in page order.
class clsSnapShots : public LogRecordCollection<clsSnapShot>
{
  public:
    // Walks every page of the snap-shot area; a page that starts EE EE gives (or decodes again into)
    // the record of its key. A missing file, a page cut by the end of the file or a page that fails to
    // decode ends the walk: false, with a line in FailLine; the records before it stay, and a record
    // whose page failed keeps Error set. Pages that lie wholly past the end of a short file are not
    // there to read and count as unused.
    bool ReadBinaryLog(const ImageSource &source) override;
};
