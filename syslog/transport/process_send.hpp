// The process send: compose in the thread's send buffer, then hand the record to
// the write hook or write it to log_fifo. Inline, so that each send entry makes
// the FIFO write in its own frame (log_fifo_write.hpp says why); the rarer ends
// of a send are out of line in fifo_send.cpp.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "syslog/transport/composer.hpp"
#include "syslog/transport/log_fifo_write.hpp"
#include "zr_syslog_counter.h"
#include "zr_syslog_send.h"

namespace zr::process_send_detail {

// A send whose record was not composed: the drop. -1.
int not_composed(uint32_t log_id);
// log_fifo could not be opened: the message and the drop. -1.
int not_opened(uint32_t log_id);
// The record to the write hook; to log_fifo when the hook declines.
int to_hook(const zr_log_record_t &rec, uint32_t len, zr_log_write_fn hook);
// A write that did not put the record in whole (r < 0 or short): the drop, and
// failure accounting or the partial-write report. -1 or r.
int not_whole(const zr_log_record_t &rec, uint32_t len, ssize_t r);

}  // namespace zr::process_send_detail

namespace zr {

// Every send counts once; every record that does not reach the FIFO whole (or
// the write hook) counts as a drop too, so send - drop is what arrived.
[[gnu::always_inline]] inline int process_send(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
{
    using namespace process_send_detail;
    zr_syslog_log_send_add(log_id);  // every call, before composing
    zr_log_record_t &rec = log_send_buf;
    if (assemble_record(rec.hdr, rec.text, kComposedShape, vsys_id, log_id, fmt, ap) != 0) [[unlikely]]
        return not_composed(log_id);
    if (!log_fifo_ready()) [[unlikely]]
        return not_opened(log_id);
    const uint32_t len = record_len(rec.hdr);
    if (log_id != ZR_DEBUG_LOG_ID)  // the debug log never goes to the hook
        if (zr_log_write_fn hook = log_write_func) return to_hook(rec, len, hook);
    const ssize_t r = write_process_log_fifo(&rec, len);
    if (r != static_cast<ssize_t>(len)) [[unlikely]]
        return not_whole(rec, len, r);
    return static_cast<int>(r);
}

}  // namespace zr
