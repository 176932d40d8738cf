// The session texts of the standard and ZTNA forms.
//
// The twelve texts (four short and eight end texts of both forms) are data: one
// table of templates in which each {name} stands for a field of the record.
// The templates are split into literal and field parts at compile time, and one
// writer puts the parts straight into the buffer. The writer cuts at the buffer
// but keeps counting, so the result is the length of the whole text, as a
// formatter reports it.
#include "syslog/format/traffic/session_text.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "syslog/format/traffic/traffic_address.hpp"
#include "zr_syslog.h"

#define ZR_TEXT(view) static_cast<int>((view).size()), (view).data()

namespace zr {
namespace {

// Writes texts and decimal numbers into buf (size bytes), cutting at size - 1
// and counting the whole length.
class CountingWriter {
public:
    CountingWriter(char *buf, size_t size) : buf_(buf), size_(size) {}

    void text(std::string_view t) {
        if (size_ > 0 && length_ < size_ - 1) std::memcpy(buf_ + length_, t.data(), std::min(t.size(), size_ - 1 - length_));
        length_ += t.size();
    }

    // As "%d" (zero_width 0) or "%0<zero_width>d" writes it.
    void number(long long v, int zero_width = 0) {
        char digits[24];
        char *end = digits + sizeof digits;
        char *p = end;
        unsigned long long m = v < 0 ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            *--p = static_cast<char>('0' + m % 10);
            m /= 10;
        } while (m != 0);
        for (int pad = zero_width - (v < 0 ? 1 : 0) - static_cast<int>(end - p); pad > 0; --pad) *--p = '0';
        if (v < 0) *--p = '-';
        text({p, static_cast<size_t>(end - p)});
    }

    // "%04d-%02d-%02d %02d:%02d:%02d" of a broken-down time.
    void date_time(const std::tm &t) {
        number(t.tm_year + 1900LL, 4);
        text("-");
        number(t.tm_mon + 1LL, 2);
        text("-");
        number(t.tm_mday, 2);
        text(" ");
        number(t.tm_hour, 2);
        text(":");
        number(t.tm_min, 2);
        text(":");
        number(t.tm_sec, 2);
    }

    // NUL-terminates the text (cut to size - 1) and returns its whole length.
    int finish() {
        if (size_ > 0) buf_[std::min(length_, size_ - 1)] = '\0';
        return static_cast<int>(length_);
    }

private:
    char *buf_;
    size_t size_;
    size_t length_ = 0;
};

// ---- the text templates ----

enum class Field : uint8_t {
    None, Src, SrcPort, SrcLabel, Dst, DstPort, DstLabel, App, Protocol, Vr, PolicyType, Rule, PolicyId,
    User, Server, Host, Mac, TxPackets, TxBytes, RxPackets, RxBytes, SrcZone, DstZone, StartTime, CloseTime,
    Action, EndDetail,
};
constexpr std::string_view kFieldNames[] = {
    "",          "src",        "src_port",  "src_label", "dst",       "dst_port",   "dst_label",
    "app",       "protocol",   "vr",        "policy_type", "rule",    "policy_id",  "user",
    "server",    "host",       "mac",       "tx_packets", "tx_bytes", "rx_packets", "rx_bytes",
    "src_zone",  "dst_zone",   "start_time", "close_time", "action",  "end_detail",
};

consteval Field field_named(std::string_view name) {
    for (size_t i = 1; i < std::size(kFieldNames); ++i)
        if (kFieldNames[i] == name) return static_cast<Field>(i);
    throw "unknown field in a session text template";
}

// A literal text, then a field (None after the last literal).
struct Part {
    std::string_view literal;
    Field field;
};
struct TextForm {
    std::array<Part, 32> parts{};
    size_t count = 0;
};

consteval TextForm parse_form(std::string_view t) {
    TextForm f;
    for (size_t at = 0;;) {
        const size_t open = t.find('{', at);
        if (open == std::string_view::npos) {
            f.parts.at(f.count++) = {t.substr(at), Field::None};
            return f;
        }
        const size_t close = t.find('}', open);
        if (close == std::string_view::npos) throw "unclosed field in a session text template";
        f.parts.at(f.count++) = {t.substr(at, open - at), field_named(t.substr(open + 1, close - open - 1))};
        at = close + 1;
    }
}

#define ZR_ADDRESSES "{src}:{src_port}({src_label})->{dst}:{dst_port}({dst_label}), "
#define ZR_PROTOCOL "Protocol {protocol}, "
#define ZR_APP_PROTOCOL "APP/Protocol {app}/{protocol}, "
#define ZR_POLICY "vr {vr}, policy {policy_id}, "
#define ZR_ZTNA_POLICY "vr {vr}, policy type {policy_type}, policy {rule}({policy_id}), "
#define ZR_USER "user {user}@{server}, host {host}, mac {mac}, "
#define ZR_SHORT_TAIL "zone from {src_zone} to {dst_zone}, {action}\n"
#define ZR_END_TAIL                                                                                              \
    "send packets {tx_packets}, send bytes {tx_bytes}, receive packets {rx_packets}, receive bytes {rx_bytes}, " \
    "zone from {src_zone} to {dst_zone}, start time {start_time}, close time {close_time}, {action}, "          \
    "{end_detail}\n"
#define ZR_SESSION "SESSION: "
#define ZR_LONG_SESSION "LONG LIFETIME SESSION: "

enum TextKind : uint8_t { kShortText, kEndText, kLongLifetimeEndText };

// By form, kind and whether the text carries the user clause.
constexpr TextForm kTextForms[2][3][2] = {
    {
        {parse_form(ZR_SESSION ZR_ADDRESSES ZR_PROTOCOL ZR_POLICY ZR_SHORT_TAIL),
         parse_form(ZR_SESSION ZR_ADDRESSES ZR_PROTOCOL ZR_POLICY ZR_USER ZR_SHORT_TAIL)},
        {parse_form(ZR_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL ZR_POLICY ZR_END_TAIL),
         parse_form(ZR_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL ZR_POLICY ZR_USER ZR_END_TAIL)},
        {parse_form(ZR_LONG_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL ZR_POLICY ZR_END_TAIL),
         parse_form(ZR_LONG_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL ZR_POLICY ZR_USER ZR_END_TAIL)},
    },
    {
        {parse_form(ZR_SESSION ZR_ADDRESSES ZR_PROTOCOL ZR_ZTNA_POLICY ZR_SHORT_TAIL),
         parse_form(ZR_SESSION ZR_ADDRESSES ZR_PROTOCOL ZR_ZTNA_POLICY ZR_USER ZR_SHORT_TAIL)},
        {parse_form(ZR_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL ZR_ZTNA_POLICY ZR_END_TAIL),
         parse_form(ZR_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL ZR_ZTNA_POLICY ZR_USER ZR_END_TAIL)},
        {parse_form(ZR_LONG_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL ZR_ZTNA_POLICY ZR_END_TAIL),
         parse_form(ZR_LONG_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL ZR_ZTNA_POLICY ZR_USER ZR_END_TAIL)},
    },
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
    const TextKind kind = !end ? kShortText : listed(ids.long_lifetime, log_id) ? kLongLifetimeEndText : kEndText;
    const bool user = rec.src_family != kFamilyIpv6 && !listed(ids.without_user, log_id);
    const TextForm &text_form = kTextForms[style.form == SessionForm::Ztna ? 1 : 0][kind][user ? 1 : 0];

    // Local times only for the end texts, which print them.
    std::tm start{};
    std::tm close{};
    if (end) {
        start = session_time(s.start_time, style.clock);
        close = session_time(s.close_time, style.clock);
    }

    CountingWriter w(buf, size);
    for (size_t i = 0; i < text_form.count; ++i) {
        const Part &part = text_form.parts[i];
        w.text(part.literal);
        switch (part.field) {
        case Field::None: break;
        case Field::Src: w.text(src); break;
        case Field::SrcPort: w.number(rec.src_port); break;
        case Field::SrcLabel: w.text(field_text(s.src_label)); break;
        case Field::Dst: w.text(dst); break;
        case Field::DstPort: w.number(rec.dst_port); break;
        case Field::DstLabel: w.text(field_text(s.dst_label)); break;
        case Field::App: w.text(text_or_empty(zr_app_type2name(s.app_id))); break;
        case Field::Protocol: w.text(protocol_name); break;
        case Field::Vr: w.text(field_text(s.vr_name)); break;
        case Field::PolicyType: w.number(s.policy_type); break;
        case Field::Rule: w.text(field_text(s.rule_name)); break;
        case Field::PolicyId: w.number(static_cast<int>(s.policy_id)); break;
        case Field::User: w.text(a3user_text(rec)); break;
        case Field::Server: w.text(a3server_text(rec)); break;
        case Field::Host: w.text(host_text(rec)); break;
        case Field::Mac: w.text(field_text(s.mac)); break;
        case Field::TxPackets: w.number(static_cast<long long>(s.tx_packets)); break;
        case Field::TxBytes: w.number(static_cast<long long>(s.tx_bytes)); break;
        case Field::RxPackets: w.number(static_cast<long long>(s.rx_packets)); break;
        case Field::RxBytes: w.number(static_cast<long long>(s.rx_bytes)); break;
        case Field::SrcZone: w.text(field_text(s.src_zone)); break;
        case Field::DstZone: w.text(field_text(s.dst_zone)); break;
        case Field::StartTime: w.date_time(start); break;
        case Field::CloseTime: w.date_time(close); break;
        case Field::Action: w.text(action); break;
        case Field::EndDetail: w.text(field_text(s.end_detail)); break;
        }
    }
    return w.finish();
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
