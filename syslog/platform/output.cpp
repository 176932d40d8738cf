// Console, platform log and own-channel output. On this build all three write
// the text exactly as given, without a prefix, to standard error, so the
// messages that go to standard output stay apart.
#include <cstdarg>
#include <cstdio>

#include "zr_platform.h"

namespace {

int write_stderr(const char *fmt, va_list ap) ZR_PRINTF(1, 0);
int write_stderr(const char *fmt, va_list ap)
{
    if (!fmt) return -1;
    return std::vfprintf(stderr, fmt, ap);
}

}  // namespace

extern "C" int console_print(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = write_stderr(fmt, ap);
    va_end(ap);
    return n;
}

extern "C" int zr_output(int /*level: one output on this build*/, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = write_stderr(fmt, ap);
    va_end(ap);
    return n;
}

extern "C" int zr_clog(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = write_stderr(fmt, ap);
    va_end(ap);
    return n;
}
