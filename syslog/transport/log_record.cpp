// The log record's thread-local send state, the text termination rule and the
// header initialiser for callers that build records themselves.
#include "syslog/transport/log_record.hpp"

#include <ctime>

// One record per thread, so composing needs no lock; a record is overwritten by the next one the
// same thread composes.
alignas(8) thread_local zr_log_record_t log_send_buf;
thread_local int log_format_type = 0;
// -1 means that this thread has no FIFO of its own.
thread_local int thread_log_fifo = -1;
thread_local char *log_localdb_msg_send_buf = nullptr;

zr_syslog_timestamp_cb_t zr_syslog_timestamp_cb = nullptr;

extern "C" void zr_syslog_set_timestamp_cb(zr_syslog_timestamp_cb_t cb) { zr_syslog_timestamp_cb = cb; }

namespace zr {

// The time source both writes through the pointer and returns the time; only the returned value is
// checked, so a callback has to do both.
bool stamp_record_time(int64_t *timestamp)
{
    time_t now = zr_syslog_timestamp_cb ? zr_syslog_timestamp_cb(reinterpret_cast<time_t *>(timestamp))
                                        : time(reinterpret_cast<time_t *>(timestamp));
    return now != static_cast<time_t>(-1);
}

}  // namespace zr

// The casts in stamp_record_time store a time_t straight into an int64_t, which needs equal sizes.
static_assert(sizeof(time_t) == sizeof(int64_t));

// Returns the length including newline and NUL: "hello" with n = 5 gives 7, "hell\n" gives 6. n
// must be at least 1, as text[n - 1] is read first. From 34703 characters on, the last one kept is
// replaced by the newline.
extern "C" uint32_t zr_log_text_terminate(char *text, uint32_t n)
{
    if (text[n - 1] == '\n') {
        text[n] = '\0';
        return n + 1;
    }
    if (n >= zr::kMaxTextChars) {
        text[zr::kMaxTextChars - 1] = '\n';
        text[zr::kMaxTextChars] = '\0';
        return ZR_LOG_TEXT_SIZE;
    }
    text[n] = '\n';
    text[n + 1] = '\0';
    return n + 2;
}

// Sets only these four fields; the magic and the lengths are left to the caller.
extern "C" int vsyslog_hdr_init(zr_log_hdr_t *header, uint16_t vsys_id, uint32_t log_id, uint32_t severity)
{
    if (!header) return -1;
    header->log_id = log_id;
    header->vsys_id = vsys_id;
    header->severity = severity;
    return zr::stamp_record_time(&header->timestamp) ? 0 : -1;
}
