// Fixed paths resolve under $ZR_SYSLOG_ROOT, read at every call so a test can
// point the library at a private directory.
#include <cstdio>
#include <cstdlib>

#include "zr_platform.h"

extern "C" int zr_platform_path(char *out, size_t size, const char *path)
{
    if (!out || size == 0 || !path) return -1;
    const char *root = std::getenv("ZR_SYSLOG_ROOT");
    int n = std::snprintf(out, size, "%s%s", root ? root : "", path);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        out[0] = '\0';
        return -1;
    }
    return n;
}
