// Traffic session logs: the format callback that lifts a daemon's arguments
// into the session record and renders the session text behind it, and its
// registration.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "syslog/registry/format_callback.hpp"
#include "syslog/format/traffic/session_layouts.hpp"
#include "syslog/format/traffic/session_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// A session text never takes more than this, whatever room the buffer has.
constexpr int kSessionTextMax = 512;
constexpr uint8_t kZtnaPolicyType = 2;

int session_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, va_list ap) {
    constexpr int kRecord = static_cast<int>(kTrafficRecordSize);
    if (buf == nullptr || private_len == nullptr || size <= kRecord) return -1;
    *private_len = kTrafficRecordSize;

    // Built aside and copied, so the caller's buffer needs no alignment.
    TrafficRecord rec;
    std::memset(&rec, 0, sizeof rec);
    read_session_arguments(log_id, rec, ap);
    std::memcpy(buf, &rec, sizeof rec);

    const int room = std::min(size - kRecord, kSessionTextMax);
    char *text = buf + kRecord;
    const SessionForm form = rec.session.policy_type == kZtnaPolicyType ? SessionForm::Ztna : SessionForm::Standard;
    // The generator's contract: the text cut to the capacity, so it always fits.
    const int n = clamp_text(local_session_text(log_id, rec, form, text, static_cast<size_t>(room)), room);
    return format_callback_result(kRecord, n, room, text);
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_traffic_session_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                         const char *fmt, va_list ap) {
    (void)fmt;  // the text comes from the record
    return zr::session_log_format(log_id, buf, size, private_len, ap);
}

void zr_syslog_acl_profile_log_format(traffic_log_hdr *rec, va_list ap) {
    if (rec != nullptr) zr::read_acl_profile_arguments(*rec, ap);
}

int zr_syslog_traffic_session_log_format_init(void) {
    int rc = 0;
    for (uint32_t log_id : zr::session_log_ids())
        if (zr_syslog_register_log_format_cb(log_id, zr_syslog_traffic_session_log_format) != 0) rc = -1;
    return rc;
}
}
