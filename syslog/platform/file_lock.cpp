// Advisory whole-file locks (flock). file_lock(fd, exclusive, wait): shared or
// exclusive; wait 0 tries once and fails at once when another holder has the
// file, so a caller that retries (the flash log) never hangs on a stuck holder.
#include <sys/file.h>

#include <cerrno>

#include "zr_platform.h"

namespace {

int flock_retrying(int fd, int operation)
{
    int rc;
    do rc = flock(fd, operation);
    while (rc == -1 && errno == EINTR);
    return rc;
}

}  // namespace

extern "C" int file_lock(int fd, int exclusive, int wait)
{
    return flock_retrying(fd, (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB));
}

extern "C" int file_unlock(int fd) { return flock_retrying(fd, LOCK_UN); }
