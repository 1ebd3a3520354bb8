#include "core/StoreReads.h"

#include "core/Db.h"

namespace StoreReads
{
namespace
{
// A count, not a flag: a mark that ends leaves the store's readers as the other marks still say.
int downloadMarks = 0;
} // namespace

DownloadMark::DownloadMark()
{
    ++downloadMarks;
}

DownloadMark::~DownloadMark()
{
    --downloadMarks;
}

bool DownloadRunning()
{
    return downloadMarks > 0;
}

int BusyTimeoutMs()
{
    return DownloadRunning() ? 0 : Db::BusyTimeoutMs;
}

} // namespace StoreReads
