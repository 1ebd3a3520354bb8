/*
 * Saves the process's RLIMIT_FSIZE and SIGXFSZ handler on the first set and puts both back in the
 * destructor; later sets only move the soft limit.
 */
#include "testsupport/FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>

FileSizeLimit::FileSizeLimit() = default;

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    set(bytes);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_active)
        return;
    const rlimit saved{static_cast<rlim_t>(m_savedCurrent), static_cast<rlim_t>(m_savedMax)};
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

bool FileSizeLimit::set(qint64 bytes)
{
    // Only the first call saves, so the destructor restores the limit from before the object, not
    // an earlier ceiling.
    if (!m_active) {
        rlimit current{};
        if (getrlimit(RLIMIT_FSIZE, &current) != 0)
            return false;
        m_savedCurrent = current.rlim_cur;
        m_savedMax = current.rlim_max;
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = true;
    }
    // The hard limit stays at its saved value, so the soft limit can be raised again later.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(m_savedMax)};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
