#include "app/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool KeepStandardStreamsOpen()
{
    bool open = true;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0) {
            open = false;
            continue;
        }
        // The lowest free descriptor is this one; dup2 says so whatever opened in between.
        if (null != fd) {
            open = ::dup2(null, fd) == fd && open;
            ::close(null);
        }
    }
    return open;
}
