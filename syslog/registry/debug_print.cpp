// Debug output: a debug log through the ordinary process send, so a disabled
// switch costs the caller one test.
#include <cstdarg>

#include "zr_syslog_debug.h"
#include "zr_syslog_send.h"

extern "C" int zr_vsys_debug_va(uint16_t vsys_id, int enable, const char *fmt, va_list ap)
{
    if (!enable) return 0;
    log_format_type = 0;
    return zr_vsyslog_va(vsys_id, ZR_DEBUG_LOG_ID, fmt, ap);
}

extern "C" int zr_debug_va(int enable, const char *fmt, va_list ap) { return zr_vsys_debug_va(0, enable, fmt, ap); }

extern "C" int zr_vsys_debug(uint16_t vsys_id, int enable, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zr_vsys_debug_va(vsys_id, enable, fmt, ap);
    va_end(ap);
    return r;
}

extern "C" int zr_debug_print(int enable, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zr_vsys_debug_va(0, enable, fmt, ap);
    va_end(ap);
    return r;
}
