#pragma once

#include <QtGlobal>

// A ceiling on the file positions this process may write at (RLIMIT_FSIZE), for the lifetime of the
// object: a write at or past it fails as on a full disk, whoever the process runs as (file modes do
// not stop root). The signal such a write raises is ignored meanwhile; both are put back at the end.
class FileSizeLimit
{
  public:
    FileSizeLimit();
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Sets the ceiling now (it may be called at any moment of a test, e.g. mid-download); false when
    // the system refused.
    bool set(qint64 bytes);

  private:
    bool m_active = false;
    unsigned long long m_savedCurrent = 0;
    unsigned long long m_savedMax = 0;
    void (*m_savedHandler)(int) = nullptr;
};
