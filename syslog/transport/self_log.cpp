// The self log path: inside the log daemon, which reads the FIFOs, its own logs
// go to its self log handler instead of a FIFO.
#include "syslog/transport/self_log.hpp"

#include "syslog/transport/composer.hpp"
#include "zr_syslog_send.h"

zr_self_log_handler_fn self_log_msg_handler = nullptr;

extern "C" void zr_set_self_log_handler(zr_self_log_handler_fn handler) { self_log_msg_handler = handler; }

namespace zr {

int send_to_self(uint32_t log_id, const char *fmt, va_list ap)
{
    zr_self_log_handler_fn handler = self_log_msg_handler;
    if (!handler) return -1;
    zr_log_record_t &rec = log_send_buf;
    if (assemble_record(rec.hdr, rec.text, kSelfLogShape, 0, log_id, fmt, ap) != 0) return -1;
    handler(&rec, ZR_LOG_HDR_SIZE + rec.hdr.text_len);
    return static_cast<int>(rec.hdr.text_len) - 1;  // the text with its newline, without the NUL
}

}  // namespace zr
