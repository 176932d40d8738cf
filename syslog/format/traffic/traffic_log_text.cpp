// The text of any stored traffic record, chosen by its subtype: the log
// daemon's entry for turning traffic records back into their local texts.
#include <algorithm>

#include "syslog/format/traffic/traffic_record.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// Subtype 13 records carry their text right behind the record, in the same text
// area; it is copied up to its NUL, and never past the end of a text area nor
// more than the buffer holds.
int stored_text(const TrafficRecord &rec, char *buf, int size) {
    constexpr size_t kTextBehind = ZR_LOG_TEXT_SIZE - kTrafficRecordSize;
    const char *text = reinterpret_cast<const char *>(&rec) + kTrafficRecordSize;
    const auto room = static_cast<size_t>(size);
    return static_cast<int>(copy_bounded(buf, room, bounded_text(text, std::min(room - 1, kTextBehind))));
}

int traffic_text(uint32_t log_id, const TrafficRecord &rec, char *buf, int size) {
    switch (rec.subtype) {
    case ZR_TRAFFIC_SUBTYPE_SESSION:
        return logd_traffic_session_get_log_msg_str(log_id, &rec, buf, size);
    case ZR_TRAFFIC_SUBTYPE_SNAT:
    case ZR_TRAFFIC_SUBTYPE_DNAT:
    case ZR_TRAFFIC_SUBTYPE_PORT_BLOCK:
    case ZR_TRAFFIC_SUBTYPE_DS_LITE:
        return logd_traffic_nat_get_log_msg_str(&rec, buf, size);
    case ZR_TRAFFIC_SUBTYPE_WEB_SURFING:
        return logd_traffic_web_surfing_get_log_msg_str(log_id, &rec, buf, size);
    case ZR_TRAFFIC_SUBTYPE_PBR:
        return logd_traffic_pbr_get_log_msg_str(&rec, buf, size);
    case ZR_TRAFFIC_SUBTYPE_STORED_TEXT:
        return stored_text(rec, buf, size);
    default:
        return 0;
    }
}

}  // namespace
}  // namespace zr

extern "C" int get_traffic_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec, char *buf, int size) {
    if (!zr::traffic_record_given(rec)) return -1;
    if (buf == nullptr || size <= 0) return -1;
    buf[0] = '\0';
    // Protocol names of ICMP records follow the type the record was made with.
    zr_syslog_set_icmp_type(rec->icmp_type);
    const int n = zr::traffic_text(log_id, *rec, buf, size);
    return n < 0 ? -1 : std::min(n, size - 1);
}
