// The synchronous FIFO sends: the process send, the per-thread send, the
// caller-built record and the test send. Each writes one record in one
// non-blocking write and never retries.
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "syslog/transport/composer.hpp"
#include "syslog/transport/fifo_endpoints.hpp"
#include "syslog/transport/process_send.hpp"
#include "zr_syslog_counter.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_send.h"

zr_log_write_fn log_write_func = nullptr;

extern "C" void log_write_func_set(zr_log_write_fn hook) { log_write_func = hook; }

namespace zr {
namespace {

constexpr int kSendKind = 3;    // partial writes of the sends
constexpr int kRecordKind = 1;  // partial writes of caller-built and test records

// The write hook's answer; >= 0 means it took the record. -1 without a hook.
int offer_to_hook(const zr_log_record_t &rec, uint32_t len)
{
    zr_log_write_fn hook = log_write_func;
    return hook ? hook(&rec, len) : -1;
}

// A caller-built or test record on log_fifo: bytes written or -1.
int write_built_record(const void *record, uint32_t length, LogFifoUse use)
{
    ssize_t r = write_log_fifo(record, length, use);
    if (r < 0) return -1;
    if (static_cast<uint32_t>(r) != length)
        zr_syslog_write_error_print(record, length, static_cast<uint32_t>(r), kRecordKind);
    return static_cast<int>(r);
}

}  // namespace

namespace process_send_detail {

int not_composed(uint32_t log_id)
{
    zr_syslog_log_drop_add(log_id);
    return -1;
}

int not_opened(uint32_t log_id)
{
    int err = errno;
    std::printf("SYSLOG: cannot open fifo in vsyslog va, errno: %d, errstr: %s\n", err, std::strerror(err));
    return not_composed(log_id);
}

int to_hook(const zr_log_record_t &rec, uint32_t len, zr_log_write_fn hook)
{
    if (int taken = hook(&rec, len); taken >= 0) return taken;
    const ssize_t r = write_process_log_fifo(&rec, len);
    return r == static_cast<ssize_t>(len) ? static_cast<int>(r) : not_whole(rec, len, r);
}

int not_whole(const zr_log_record_t &rec, uint32_t len, ssize_t r)
{
    zr_syslog_log_drop_add(rec.hdr.log_id);
    if (r < 0) {
        zr_syslog_send_failed_log_by_tipc(&rec);
        return -1;
    }
    if (rec.hdr.log_id != ZR_DEBUG_LOG_ID) {  // the debug log's result is returned unchecked
        zr_syslog_write_error_print(&rec, len, static_cast<uint32_t>(r), kSendKind);
        int unread = 0;
        if (ioctl(log_fifo_ref().load(std::memory_order_relaxed), FIONREAD, &unread) == 0)
            console_print("bytes in fifo buffer: %d\n", unread);
    }
    return static_cast<int>(r);
}

}  // namespace process_send_detail
}  // namespace zr

using namespace zr;

extern "C" int zr_vsyslog_va(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    return process_send(vsys_id, log_id, fmt, ap);
}

extern "C" int zr_thread_vsyslog_va(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    if (compose_record(vsys_id, log_id, fmt, ap) != 0) return -1;
    if (!ensure_thread_fifo_open()) {
        std::printf("SYSLOG: cannot open thread fifo, errno: %d\n", errno);
        return -1;
    }
    const zr_log_record_t &rec = log_send_buf;
    const uint32_t len = record_len(rec.hdr);
    if (log_id == ZR_DEBUG_LOG_ID) return static_cast<int>(write_thread_fifo(&rec, len));
    if (int taken = offer_to_hook(rec, len); taken >= 0) return taken;
    ssize_t r = write_thread_fifo(&rec, len);
    if (r < 0 && errno == EAGAIN) {
        zr_clog("Error number : EAGAIN\n");
        return static_cast<int>(r);
    }
    if (r != static_cast<ssize_t>(len))
        zr_syslog_write_error_print(&rec, len, static_cast<uint32_t>(r), kSendKind);
    return static_cast<int>(r);
}

extern "C" int zr_syslog_buf_write(const void *record, uint32_t length)
{
    if (!record) return -1;
    return write_built_record(record, length, LogFifoUse::as_is);  // this call never opens log_fifo
}

extern "C" int zr_syslog_test(uint32_t log_id, const char *fmt, ...)
{
    if (!ensure_log_fifo_open()) {
        int err = errno;
        std::printf("SYSLOG: cannot open fifo in vsyslog test va, errno: %d, errstr: %s\n", err, std::strerror(err));
        return -1;
    }
    zr_log_record_t &rec = log_send_buf;
    va_list ap;
    va_start(ap, fmt);
    const int rc = assemble_record(rec.hdr, rec.text, kTestShape, 0, log_id, fmt, ap);
    va_end(ap);
    if (rc != 0) return -1;
    return write_built_record(&rec, record_len(rec.hdr), LogFifoUse::follows_path);
}
