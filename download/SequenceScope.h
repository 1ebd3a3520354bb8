#pragma once

#include "core/StoreReads.h"
#include "download/DownloadHost.h"

#include <optional>

// Marks one sequence as running for its lifetime. While it runs no second sequence can start, and the
// window holds what would close it or start another (it is told the sequence is busy); it gets them
// back when the sequence ends. Meanwhile the store's readers on the window's thread skip SQLite's wait
// (StoreReads), which would freeze the window the sequence keeps answering.
class SequenceScope
{
  public:
    SequenceScope(bool &running, DownloadHost &host) : m_running(running), m_host(host), m_entered(!running)
    {
        if (!m_entered)
            return;
        m_running = true;
        m_readsSkipTheWait.emplace();
        m_host.SequenceBusy(true);
    }
    ~SequenceScope()
    {
        if (!m_entered)
            return;
        m_host.SequenceBusy(false);
        m_readsSkipTheWait.reset();
        m_running = false;
    }
    SequenceScope(const SequenceScope &) = delete;
    SequenceScope &operator=(const SequenceScope &) = delete;

    // False when another sequence was running: the caller must not go on.
    bool Entered() const { return m_entered; }

  private:
    bool &m_running;
    DownloadHost &m_host;
    bool m_entered;
    std::optional<StoreReads::DownloadMark> m_readsSkipTheWait;
};
