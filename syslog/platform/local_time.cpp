// Local broken-down time and the clock with microseconds.
#include <sys/time.h>

#include <ctime>

#include "zr_platform.h"

namespace {
thread_local struct tm local_tm;
}

extern "C" struct tm *zr_localtime_r(const time_t *t, struct tm *out)
{
    if (!t || !out) return nullptr;
    return localtime_r(t, out);
}

// The result lives in a buffer of the calling thread until its next call.
extern "C" struct tm *zr_localtime(const time_t *t) { return zr_localtime_r(t, &local_tm); }

extern "C" int gettimeofday_zr(struct timeval *tv, void * /*time zone: not used*/)
{
    if (!tv) return -1;
    return gettimeofday(tv, nullptr);
}
