#pragma once

// Reads of the store on the window's thread while a download sequence may run. The sequence waits
// for a store another program holds with the window's events running; a read that waited inside
// SQLite meanwhile (its wait pumps no events) would freeze the window for that wait. So while a
// sequence runs, every reader opens the store without that wait, and a held store is a failure said
// at once with its reason. The sequences live floors above the readers: they say here that they run.
namespace StoreReads
{

// A download sequence runs while one of these lives (the sequence's scope holds one).
class DownloadMark
{
  public:
    DownloadMark();
    ~DownloadMark();
    DownloadMark(const DownloadMark &) = delete;
    DownloadMark &operator=(const DownloadMark &) = delete;
};

bool DownloadRunning();

// The busy timeout a reader on the window's thread opens the store with: none while a download
// sequence runs, else SQLite's usual wait (Db::BusyTimeoutMs).
int BusyTimeoutMs();

} // namespace StoreReads
