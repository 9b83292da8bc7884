#include "common/std_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool open_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, as those below it are open.
        const int got = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (got != fd) {
            if (got >= 0) ::close(got);
            return false;
        }
    }
    return true;
}
