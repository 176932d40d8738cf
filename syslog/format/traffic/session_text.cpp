// The session texts of the standard and ZTNA forms.
//
// A text is written in pieces, each piece one fragment of the system's own
// texts, so that the four short and eight end texts of both forms come from one
// function. The writer cuts at the buffer but keeps counting, so the result is
// the length of the whole text, as a formatter reports it.
#include "syslog/format/traffic/session_text.hpp"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "syslog/format/traffic/traffic_address.hpp"
#include "zr_syslog.h"

#define ZR_TEXT(view) static_cast<int>((view).size()), (view).data()

namespace zr {
namespace {

class CountingWriter {
public:
    CountingWriter(char *buf, size_t size) : buf_(buf), size_(size) {
        if (size_ > 0) buf_[0] = '\0';
    }

    void add(const char *fmt, ...) ZR_PRINTF(2, 3) {
        if (length_ < 0) return;
        const size_t at = size_ == 0 ? 0 : std::min(static_cast<size_t>(length_), size_ - 1);
        va_list ap;
        va_start(ap, fmt);
        const int n = std::vsnprintf(size_ == 0 ? nullptr : buf_ + at, size_ - at, fmt, ap);
        va_end(ap);
        length_ = n < 0 ? -1 : length_ + n;
    }

    int length() const { return length_; }

private:
    char *buf_;
    size_t size_;
    int length_ = 0;
};

constexpr const char *kActionText[] = {
    "policy default",         "policy deny",          "session start",
    "session end",            "policy default(permit)", "policy default(deny)",
    "policy default",         "long lifetime session end", "acl profile pass",
    "acl profile drop",
};
constexpr uint16_t kAclPass = 8;
constexpr uint16_t kAclDrop = 9;
constexpr uint16_t kSessionEnd = 3;
constexpr uint16_t kLongLifetimeEnd = 7;

// Log ids whose texts leave out the user clause, and those whose end texts
// carry the long-lifetime prefix.
struct FormIds {
    std::array<uint32_t, 5> without_user;
    std::array<uint32_t, 2> long_lifetime;
};
constexpr FormIds kStandardIds{{0x44243633, 0x44243634, 0x44243635, 0x44243636, 0x44243637},
                               {0x44243633, 0x4424363d}};
constexpr FormIds kZtnaIds{{0x44243658, 0x4424365a, 0x4424365c, 0x4424365e, 0x44243660},
                           {0x44243659, 0x4424365a}};

template <size_t N>
bool listed(const std::array<uint32_t, N> &ids, uint32_t log_id) {
    return std::find(ids.begin(), ids.end(), log_id) != ids.end();
}

}  // namespace

const char *session_action_text(SessionForm form, uint16_t action) {
    if (action >= std::size(kActionText)) return kActionText[0];
    if (form == SessionForm::Ztna && (action == kAclPass || action == kAclDrop)) return kActionText[0];
    return kActionText[action];
}

std::tm session_time(int64_t t, const SessionClock *clock) {
    std::tm out{};
    const auto when = static_cast<time_t>(t);
    if (clock != nullptr) {
        zr_syslog_adjust_localtime(&out, when, clock->record_tm, static_cast<time_t>(clock->record_time));
    } else if (zr_localtime_r(&when, &out) == nullptr) {
        out = std::tm{};
    }
    return out;
}

int render_session_text(uint32_t log_id, const TrafficRecord &rec, const char *protocol_name,
                        const SessionTextStyle &style, char *buf, size_t size) {
    const SessionView &s = rec.session;
    const FormIds &ids = style.form == SessionForm::Ztna ? kZtnaIds : kStandardIds;
    const char *action = session_action_text(style.form, s.action);
    protocol_name = text_or_empty(protocol_name);

    char src[kAddressTextSize];
    char dst[kAddressTextSize];
    format_traffic_address(rec.src_family, rec.src_addr, Ipv6Style::Bracketed, src);
    format_traffic_address(rec.dst_family, rec.dst_addr, Ipv6Style::Bracketed, dst);

    if (style.acl_text && (s.action == kAclPass || s.action == kAclDrop)) {
        const int n = get_acl_profile_log_msg_str(protocol_name, size == 0 ? nullptr : buf,
                                                  static_cast<int>(std::min<size_t>(size, INT32_MAX)), src,
                                                  dst, &rec, action);
        return n;
    }

    const bool end = s.action == kSessionEnd || s.action == kLongLifetimeEnd;
    const bool user = rec.src_family != kFamilyIpv6 && !listed(ids.without_user, log_id);
    const auto vr = field_text(s.vr_name);
    const auto zone_from = field_text(s.src_zone);
    const auto zone_to = field_text(s.dst_zone);

    CountingWriter w(buf, size);
    w.add("%s", end && listed(ids.long_lifetime, log_id) ? "LONG LIFETIME SESSION: " : "SESSION: ");
    w.add("%s:%d(%.*s)->%s:%d(%.*s), ", src, rec.src_port, ZR_TEXT(field_text(s.src_label)), dst, rec.dst_port,
          ZR_TEXT(field_text(s.dst_label)));
    if (end)
        w.add("APP/Protocol %s/%s, ", text_or_empty(zr_app_type2name(s.app_id)), protocol_name);
    else
        w.add("Protocol %s, ", protocol_name);
    if (style.form == SessionForm::Ztna)
        w.add("vr %.*s, policy type %d, policy %.*s(%d), ", ZR_TEXT(vr), s.policy_type,
              ZR_TEXT(field_text(s.rule_name)), static_cast<int>(s.policy_id));
    else
        w.add("vr %.*s, policy %d, ", ZR_TEXT(vr), static_cast<int>(s.policy_id));
    if (user)
        w.add("user %.*s@%.*s, host %.*s, mac %.*s, ", ZR_TEXT(a3user_text(rec)), ZR_TEXT(a3server_text(rec)),
              ZR_TEXT(host_text(rec)), ZR_TEXT(field_text(s.mac)));
    if (!end) {
        w.add("zone from %.*s to %.*s, %s\n", ZR_TEXT(zone_from), ZR_TEXT(zone_to), action);
        return w.length();
    }

    const std::tm start = session_time(s.start_time, style.clock);
    const std::tm close = session_time(s.close_time, style.clock);
    w.add("send packets %lld, send bytes %lld, receive packets %lld, receive bytes %lld, ",
          static_cast<long long>(s.tx_packets), static_cast<long long>(s.tx_bytes),
          static_cast<long long>(s.rx_packets), static_cast<long long>(s.rx_bytes));
    w.add("zone from %.*s to %.*s, ", ZR_TEXT(zone_from), ZR_TEXT(zone_to));
    w.add("start time %04d-%02d-%02d %02d:%02d:%02d, close time %04d-%02d-%02d %02d:%02d:%02d, ",
          start.tm_year + 1900, start.tm_mon + 1, start.tm_mday, start.tm_hour, start.tm_min, start.tm_sec,
          close.tm_year + 1900, close.tm_mon + 1, close.tm_mday, close.tm_hour, close.tm_min, close.tm_sec);
    w.add("%s, %.*s\n", action, ZR_TEXT(field_text(s.end_detail)));
    return w.length();
}

int local_session_text(uint32_t log_id, const TrafficRecord &rec, SessionForm form, char *buf, size_t size) {
    // The protocol is named from the thread's current ICMP type: the caller
    // sets it (the composing daemon, or the dispatcher from the record).
    const char *protocol_name = zr_syslog_get_prot_string(rec.protocol);
    if (size > 0) buf[0] = '\0';
    if (rec.subtype != ZR_TRAFFIC_SUBTYPE_SESSION) return 0;
    const SessionTextStyle style{form, true, nullptr};
    return render_session_text(log_id, rec, protocol_name, style, buf, size);
}

int session_text_of_stored_record(uint32_t log_id, const TrafficRecord *rec, SessionForm form, char *buf, int size) {
    if (!traffic_record_given(rec)) return -1;
    if (buf == nullptr || size <= 0) return -1;
    return clamp_text(local_session_text(log_id, *rec, form, buf, static_cast<size_t>(size)), size);
}

}  // namespace zr

extern "C" {

int get_acl_profile_log_msg_str(const char *protocol_name, char *buf, int size, const char *src_text,
                                const char *dst_text, const traffic_log_hdr *rec, const char *action_text) {
    if (rec == nullptr || size < 0 || (buf == nullptr && size > 0)) return -1;
    const auto profile = zr::field_text(rec->session.acl_profile);
    return std::snprintf(buf, static_cast<size_t>(size), "SESSION: %s:%d->%s:%d, Protocol %s, acl-profile %.*s, sequence %d, %s\n",
                         zr::text_or_empty(src_text), rec->src_port, zr::text_or_empty(dst_text), rec->dst_port,
                         zr::text_or_empty(protocol_name), ZR_TEXT(profile), rec->session.acl_sequence,
                         zr::text_or_empty(action_text));
}

int logd_traffic_session_get_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec, char *buf, int size) {
    return zr::session_text_of_stored_record(log_id, rec, zr::SessionForm::Standard, buf, size);
}

int logd_ztna_traffic_session_get_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec, char *buf, int size) {
    return zr::session_text_of_stored_record(log_id, rec, zr::SessionForm::Ztna, buf, size);
}
}
