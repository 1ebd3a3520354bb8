/*
 * Sets standard error aside on a close-on-exec copy numbered above 2 and closes descriptor 2; the
 * destructor copies it back with dup2.
 */
#include "testsupport/StandardErrorClosed.h"

#include <cstdio>
#include <initializer_list>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

StandardErrorClosed::StandardErrorClosed()
{
    for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
        // open takes the lowest free descriptor, so it refills a closed 0 or 1; any other result
        // gives up.
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != fd)
            return;
    }
    std::fflush(stderr);
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (m_saved >= 0)
        ::close(STDERR_FILENO);
}

StandardErrorClosed::~StandardErrorClosed()
{
    if (m_saved < 0)
        return;
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    std::clearerr(stderr);
}

void StandardErrorClosed::Warn()
{
    std::fputs("warning: printed while a file is open\n", stderr);
    std::fflush(stderr);
}
