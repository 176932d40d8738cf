// The daemon-facing send entries. The plain entries reset the thread's format
// type, the _with_format_type entries set it, the _va entries leave it; the
// entries that take variadic arguments send the log daemon's own logs to its
// self log path.
#include <cstdarg>

#include "syslog/transport/log_daemon.hpp"
#include "syslog/transport/process_send.hpp"
#include "syslog/transport/self_log.hpp"
#include "zr_syslog_platform.h"
#include "zr_syslog_send.h"

namespace zr {
namespace {

constexpr uint32_t kFormatSgwsm = 4;  // the log daemon writes these to its FIFO

bool in_log_daemon() { return zr_ipc_self_app_id() == kLogDaemon; }

[[gnu::always_inline]] inline int send_or_self(bool to_self, uint16_t vsys_id, uint32_t log_id, const char *fmt,
                                               va_list ap)
{
    return to_self ? send_to_self(log_id, fmt, ap) : process_send(vsys_id, log_id, fmt, ap);
}

}  // namespace
}  // namespace zr

using namespace zr;

extern "C" int zr_syslog_va(uint32_t log_id, const char *fmt, va_list ap) { return zr_vsyslog_va(0, log_id, fmt, ap); }

extern "C" int zr_syslog(uint32_t log_id, const char *fmt, ...)
{
    log_format_type = 0;
    va_list ap;
    va_start(ap, fmt);
    int r = send_or_self(in_log_daemon(), 0, log_id, fmt, ap);
    va_end(ap);
    return r;
}

extern "C" int zr_vsyslog(uint16_t vsys_id, uint32_t log_id, const char *fmt, ...)
{
    log_format_type = 0;
    va_list ap;
    va_start(ap, fmt);
    int r = send_or_self(in_log_daemon(), vsys_id, log_id, fmt, ap);
    va_end(ap);
    return r;
}

extern "C" int zr_syslog_with_format_type(uint32_t format_type, uint32_t log_id, const char *fmt, ...)
{
    log_format_type = static_cast<int>(format_type);
    va_list ap;
    va_start(ap, fmt);
    int r = send_or_self(in_log_daemon() && format_type != kFormatSgwsm, 0, log_id, fmt, ap);
    va_end(ap);
    return r;
}

extern "C" int zr_vsyslog_with_format_type(uint16_t vsys_id, uint32_t format_type, uint32_t log_id,
                                           const char *fmt, ...)
{
    log_format_type = static_cast<int>(format_type);
    va_list ap;
    va_start(ap, fmt);
    int r = send_or_self(in_log_daemon(), vsys_id, log_id, fmt, ap);
    va_end(ap);
    return r;
}

extern "C" int zr_thread_vsyslog(uint16_t vsys_id, uint32_t log_id, const char *fmt, ...)
{
    log_format_type = 0;
    if (in_log_daemon()) return 0;
    va_list ap;
    va_start(ap, fmt);
    int r = zr_thread_vsyslog_va(vsys_id, log_id, fmt, ap);
    va_end(ap);
    return r;
}
