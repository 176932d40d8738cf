// Bounded copy that always terminates (the C library has its own from glibc 2.38).
#include <cstring>

#include "zr_platform.h"

#if !defined(__GLIBC__) || !defined(__GLIBC_PREREQ) || !__GLIBC_PREREQ(2, 38)
extern "C" size_t strlcpy(char *dst, const char *src, size_t size)
{
    size_t len = std::strlen(src);
    if (size != 0) {
        size_t n = len < size - 1 ? len : size - 1;
        std::memcpy(dst, src, n);
        dst[n] = '\0';
    }
    return len;
}
#endif
