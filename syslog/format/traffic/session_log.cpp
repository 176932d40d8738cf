// Traffic session logs: the format callback that lifts a daemon's arguments
// into the session record by the id's layout and renders the session text
// behind it, and the log daemon's local text generators.
#include <algorithm>
#include <cstring>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/session_table.hpp"
#include "syslog/format/traffic/session_text.hpp"
#include "syslog/format/traffic/traffic_format.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// The local text of a record as the log daemon's generators make it: 0 for a
// record that is no session record.
int local_session_text(const SessionLogId *id, const TrafficRecord &rec, SessionForm form, char *buf, size_t size)
{
    // The protocol is named from the thread's current ICMP type: the caller
    // sets it (the composing daemon, or the dispatcher from the record).
    const char *protocol_name = zr_syslog_get_prot_string(rec.protocol);
    if (size > 0) buf[0] = '\0';
    if (rec.subtype != ZR_TRAFFIC_SUBTYPE_SESSION) return 0;
    const SessionTextStyle style{form, true, nullptr};
    return render_session_text(id, rec, protocol_name, style, buf, size);
}

// The generators' contract: -1 with the console line for a null record, the
// text cut to size - 1.
int session_text_of_stored_record(uint32_t log_id, const TrafficRecord *rec, SessionForm form, char *buf, int size)
{
    if (!traffic_record_given(rec)) return -1;
    if (buf == nullptr || size <= 0) return -1;
    return clamp_text(local_session_text(find_session_log_id(log_id), *rec, form, buf, static_cast<size_t>(size)), size);
}

int session_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, va_list ap)
{
    constexpr int kRecord = static_cast<int>(kTrafficRecordSize);
    if (buf == nullptr || private_len == nullptr || size <= kRecord) return -1;
    *private_len = kTrafficRecordSize;

    TrafficRecord aside;
    TrafficRecord &rec = zeroed_traffic_record(buf, aside);
    const SessionLogId *id = find_session_log_id(log_id);
    if (id != nullptr) session_walk(*id)(rec, ap);

    const SessionForm form = rec.session.policy_type == kZtnaPolicyType ? SessionForm::Ztna : SessionForm::Standard;
    return put_traffic_record_and_text(rec, buf, size, [&](char *text, size_t room) {
        return local_session_text(id, rec, form, text, room);
    });
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_traffic_session_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                         const char *fmt, va_list ap)
{
    (void)fmt;  // the text comes from the record
    return zr::session_log_format(log_id, buf, size, private_len, ap);
}

void zr_syslog_acl_profile_log_format(traffic_log_hdr *rec, va_list ap)
{
    if (rec != nullptr) zr::session_walk(*zr::find_session_log_id(zr::kAclProfileLogId))(*rec, ap);
}

int get_acl_profile_log_msg_str(const char *protocol_name, char *buf, int size, const char *src_text,
                                const char *dst_text, const traffic_log_hdr *rec, const char *action_text)
{
    if (rec == nullptr || size < 0 || (buf == nullptr && size > 0)) return -1;
    return zr::render_acl_text(*rec, protocol_name, src_text, dst_text, action_text, buf, static_cast<size_t>(size));
}

int logd_traffic_session_get_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec, char *buf, int size)
{
    return zr::session_text_of_stored_record(log_id, rec, zr::SessionForm::Standard, buf, size);
}

int logd_ztna_traffic_session_get_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec, char *buf, int size)
{
    return zr::session_text_of_stored_record(log_id, rec, zr::SessionForm::Ztna, buf, size);
}
}
