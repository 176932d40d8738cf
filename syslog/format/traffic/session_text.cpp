// The session family's texts.
//
// Every text is a template in which each {name} stands for a field of the
// session record or a text made from it; one field writer serves them all.
#include "syslog/format/traffic/session_text.hpp"

#include <string_view>

#include "syslog/format/template_text.hpp"
#include "syslog/format/traffic/session_table.hpp"
#include "syslog/vocab/local_time_cache.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// The value of a field is its index in kFieldNames, so both must be extended at the same position.
// DstHost has to remain last, or be replaced in the static_assert below by the field that becomes
// last.
enum class Field : uint8_t {
    None, LogId, Src, SrcPort, SrcLabel, Dst, DstPort, DstLabel, App, Protocol, Vr, PolicyType, Rule, PolicyId,
    User, Server, Host, Mac, TxPackets, TxBytes, RxPackets, RxBytes, SrcZone, DstZone, StartTime, CloseTime,
    Action, EndDetail, AclProfile, AclSequence, SrcRegionId, SrcRegionName, DstRegionId, DstRegionName, DstHost,
};
// The names as they appear between braces in the templates. "rule" is entry 12 and Field::Rule has
// the value 12.
constexpr std::string_view kFieldNames[] = {
    "",         "log_id",        "src",           "src_port",      "src_label",       "dst",
    "dst_port", "dst_label",     "app",           "protocol",      "vr",              "policy_type",
    "rule",     "policy_id",     "user",          "server",        "host",            "mac",
    "tx_packets", "tx_bytes",    "rx_packets",    "rx_bytes",      "src_zone",        "dst_zone",
    "start_time", "close_time",  "action",        "end_detail",    "acl_profile",     "acl_sequence",
    "src_region_id", "src_region_name", "dst_region_id", "dst_region_name", "dst_host",
};
// Compares the counts only, 35 on both sides. Two names swapped within the list would still
// compile, and each placeholder would then print the other's value.
static_assert(std::size(kFieldNames) == static_cast<size_t>(Field::DstHost) + 1);

// Being consteval, this parses every template during compilation; no template text is scanned
// while logging.
consteval auto text_template(std::string_view t) { return parse_template<Field>(t, kFieldNames); }

// What a text prints beside the record's own members.
struct TextValues {
    // The struct borrows these texts, so whatever they point to must last until the writer
    // returns. The empty defaults let a renderer leave out a value that its template does not
    // print.
    const char *src = "";
    const char *dst = "";
    const char *protocol = "";
    const char *action = "";
    // Set for the partner texts, the only ones with {log_id}.
    uint32_t printed_id = 0;
    std::tm start{};
    std::tm close{};
};

// Inlined: the generated writers call it with a constant field, which leaves
// only that field's code.
[[gnu::always_inline]] inline void write_field(TemplateWriter &w, Field f, const TrafficRecord &rec, const TextValues &v)
{
    const SessionView &s = rec.session;
    // There is no default case, so that a compiler can warn when a new field has no output here.
    switch (f) {
    case Field::None: break;
    case Field::LogId: w.hex(v.printed_id, 8); break;
    case Field::Src: w.text(v.src); break;
    case Field::SrcPort: w.number(rec.src_port); break;
    case Field::SrcLabel: w.text(field_text(s.src_label)); break;
    case Field::Dst: w.text(v.dst); break;
    case Field::DstPort: w.number(rec.dst_port); break;
    case Field::DstLabel: w.text(field_text(s.dst_label)); break;
    case Field::App: w.text(text_or_empty(zr_app_type2name(s.app_id))); break;
    case Field::Protocol: w.text(v.protocol); break;
    case Field::Vr: w.text(field_text(s.vr_name)); break;
    case Field::PolicyType: w.number(s.policy_type); break;
    case Field::Rule: w.text(field_text(s.rule_name)); break;
    // The id is handed over as a signed int, so 4294967295 goes to the writer as -1.
    case Field::PolicyId: w.number(static_cast<int>(s.policy_id)); break;
    case Field::User: w.text(a3user_text(rec)); break;
    case Field::Server: w.text(a3server_text(rec)); break;
    case Field::Host: w.text(host_text(rec)); break;
    case Field::Mac: w.text(field_text(s.mac)); break;
    // The counters are handed over as signed 64-bit numbers. Packet counts, read as 32-bit
    // arguments, keep their value; a byte count of 2^63 or more would turn negative.
    case Field::TxPackets: w.number(static_cast<long long>(s.tx_packets)); break;
    case Field::TxBytes: w.number(static_cast<long long>(s.tx_bytes)); break;
    case Field::RxPackets: w.number(static_cast<long long>(s.rx_packets)); break;
    case Field::RxBytes: w.number(static_cast<long long>(s.rx_bytes)); break;
    case Field::SrcZone: w.text(field_text(s.src_zone)); break;
    case Field::DstZone: w.text(field_text(s.dst_zone)); break;
    case Field::StartTime: w.date_time(v.start); break;
    case Field::CloseTime: w.date_time(v.close); break;
    case Field::Action: w.text(v.action); break;
    case Field::EndDetail: w.text(field_text(s.end_detail)); break;
    case Field::AclProfile: w.text(field_text(s.acl_profile)); break;
    case Field::AclSequence: w.number(s.acl_sequence); break;
    case Field::SrcRegionId: w.text(field_text(s.src_region_id)); break;
    case Field::SrcRegionName: w.text(field_text(s.src_region_name)); break;
    case Field::DstRegionId: w.text(field_text(s.dst_region_id)); break;
    case Field::DstRegionName: w.text(field_text(s.dst_region_name)); break;
    case Field::DstHost: w.text(field_text(s.dst_host)); break;
    }
}

// Walks the parsed template at run time. The ACL text and the two partner texts use it; the twelve
// session texts have generated writers instead.
template <size_t N>
int write_text(const TextTemplate<Field, N> &t, const TrafficRecord &rec, const TextValues &v, char *buf, size_t size)
{
    TemplateWriter w(buf, size);
    write_template(w, t, [&](Field f) { write_field(w, f, rec, v); });
    return w.finish();
}

// The writer generated for one session text.
template <typename Pick>
struct GeneratedText {
    // Here field is a type carrying the constant, hence field.value. All instances share this
    // signature, which is what allows them to sit in one table and be picked by index.
    static int write(const TrafficRecord &rec, const TextValues &v, char *buf, size_t size)
    {
        TemplateWriter w(buf, size);
        write_generated<Pick>(w, [&](auto field) { write_field(w, field.value, rec, v); });
        return w.finish();
    }
};

// ---- the session texts: by form, kind and whether the text carries the user clause ----

#define ZR_ADDRESSES "{src}:{src_port}({src_label})->{dst}:{dst_port}({dst_label}), "
// These pieces are joined as adjacent string literals. Each one inside a text ends with ", " and
// the tails end with a line feed, so a piece can be added or left out without touching its
// neighbours.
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
// The six texts of one form: short, end and long-lifetime end, each without and with the user clause.
#define ZR_FORM_TEXTS(policy)                                                             \
    text_template(ZR_SESSION ZR_ADDRESSES ZR_PROTOCOL policy ZR_SHORT_TAIL),                      \
        text_template(ZR_SESSION ZR_ADDRESSES ZR_PROTOCOL policy ZR_USER ZR_SHORT_TAIL),          \
        text_template(ZR_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL policy ZR_END_TAIL),                \
        text_template(ZR_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL policy ZR_USER ZR_END_TAIL),        \
        text_template(ZR_LONG_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL policy ZR_END_TAIL),           \
        text_template(ZR_LONG_SESSION ZR_ADDRESSES ZR_APP_PROTOCOL policy ZR_USER ZR_END_TAIL)

// The values enter the arithmetic of session_text_index, so their order must remain that of the
// pairs in ZR_FORM_TEXTS.
enum TextKind : uint8_t { kShortText, kEndText, kLongLifetimeEndText };

// By form (standard, ZTNA), then kind, then whether the text carries the user clause.
constexpr TextTemplate<Field> kSessionTexts[] = {ZR_FORM_TEXTS(ZR_POLICY), ZR_FORM_TEXTS(ZR_ZTNA_POLICY)};
// The writers come in the order of kSessionTexts, so one index serves for both arrays.
constexpr auto kSessionWriters = generated_writers<kSessionTexts, GeneratedText>();
static_assert(std::size(kSessionTexts) == 2 * 3 * 2);

constexpr size_t session_text_index(SessionForm form, TextKind kind, bool user)
{
    // Six texts per form, two per kind. The ZTNA long-lifetime end text without the user clause is
    // 6 + 2 * 2 + 0 = 10, and the highest index is 11.
    return (form == SessionForm::Ztna ? 6 : 0) + kind * 2 + (user ? 1 : 0);
}

constexpr auto kAclText = text_template(
    "SESSION: {src}:{src_port}->{dst}:{dst_port}, Protocol {protocol}, acl-profile {acl_profile}, "
    "sequence {acl_sequence}, {action}\n");

#define ZR_PARTNER_ENDS                                                                                    \
    "log-id={log_id}, source-ip={src}, source-port={src_port}, src-region-id={src_region_id}, "             \
    "src-region-name={src_region_name}, destination-ip={dst}, destination-port={dst_port}, "                \
    "dst-region-id={dst_region_id}, dst-region-name={dst_region_name}, "
// Unlike the session texts, the two partner texts end without a line feed.
constexpr auto kPartnerEndText = text_template(
    ZR_PARTNER_ENDS "protocol={protocol}, app={app}, send-bytes={tx_bytes}, send-packets={tx_packets}, "
    "receive-bytes={rx_bytes}, receive-packets={rx_packets}, start-time={start_time}, end-time={close_time}, "
    "source-zone={src_zone}, destination-zone={dst_zone}");
constexpr auto kPartnerShortText = text_template(
    ZR_PARTNER_ENDS "dst-host={dst_host}, protocol={protocol}, app={app}, rule-name={rule}, action={action}, "
    "source-zone={src_zone}, destination-zone={dst_zone}");

// The position is the action number. Entry 0 also serves as the answer for actions without a name
// of their own.
constexpr const char *kActionText[] = {
    "policy default",         "policy deny",          "session start",
    "session end",            "policy default(permit)", "policy default(deny)",
    "policy default",         "long lifetime session end", "acl profile pass",
    "acl profile drop",
};

}  // namespace

const char *session_action_text(SessionForm form, uint16_t action)
{
    // There are 10 entries, so action 10 and above read "policy default".
    if (action >= std::size(kActionText)) return kActionText[0];
    if (form == SessionForm::Ztna && is_acl_action(action)) return kActionText[0];
    return kActionText[action];
}

std::tm session_time(int64_t t, const SessionClock *clock)
{
    std::tm out{};
    const auto when = static_cast<time_t>(t);
    // With a clock, the time is derived from the record's own time and its broken-down form;
    // without one, it goes through local_time.
    if (clock != nullptr) {
        zr_syslog_adjust_localtime(&out, when, clock->record_tm, static_cast<time_t>(clock->record_time));
    } else if (local_time(when, &out) == nullptr) {
        // Clears whatever a failed conversion may have left, so the caller gets an all-zero time
        // and no error.
        out = std::tm{};
    }
    return out;
}

// A null id is allowed: it counts as not being in its own form, so the text has the user clause
// for sources other than IPv6, and no prefix.
int render_session_text(const SessionLogId *id, const TrafficRecord &rec, const char *protocol_name,
                        const SessionTextStyle &style, char *buf, size_t size)
{
    const SessionView &s = rec.session;
    // Must stay in scope until the writer has run, as v keeps only pointers. The brackets separate
    // the colons of an IPv6 address from the one before the port.
    const TrafficAddressTexts addresses(rec, Ipv6Style::Bracketed);
    TextValues v;
    v.src = addresses.src;
    v.dst = addresses.dst;
    v.protocol = text_or_empty(protocol_name);
    v.action = session_action_text(style.form, s.action);

    // Comes before the choice of form and kind, since the ACL text has a single wording for all
    // ids and no user clause.
    if (style.acl_text && is_acl_action(s.action))
        return render_acl_text(rec, v.protocol, v.src, v.dst, v.action, buf, size);

    // The id's own form reads its text kind; in the other form it has the user clause and no prefix.
    const bool own_form = id != nullptr && id->text.form == style.form;
    const bool end = is_end_action(s.action);
    // For 0x4424363d with an end action and an IPv4 source, the standard form gives the
    // long-lifetime kind with the user clause, index 0 + 4 + 1 = 5. In the ZTNA form the id is not
    // in its own form, so the kind is the plain end text and the index is 6 + 2 + 1 = 9.
    const TextKind kind = !end ? kShortText : own_form && id->text.long_lifetime ? kLongLifetimeEndText : kEndText;
    const bool user = rec.src_family != kFamilyIpv6 && (!own_form || id->text.user_clause);
    // Local times only for the end texts, which print them.
    if (end) {
        v.start = session_time(s.start_time, style.clock);
        v.close = session_time(s.close_time, style.clock);
    }
    return kSessionWriters[session_text_index(style.form, kind, user)](rec, v, buf, size);
}

// Takes finished texts and does no address or action lookup, so the caller decides their wording.
// Each text goes through text_or_empty before it is stored.
int render_acl_text(const TrafficRecord &rec, const char *protocol_name, const char *src_text, const char *dst_text,
                    const char *action_text, char *buf, size_t size)
{
    TextValues v;
    v.src = text_or_empty(src_text);
    v.dst = text_or_empty(dst_text);
    v.protocol = text_or_empty(protocol_name);
    v.action = text_or_empty(action_text);
    return write_text(kAclText, rec, v, buf, size);
}

int render_partner_text(uint32_t printed_id, const TrafficRecord &rec, const char *protocol_name,
                        const SessionClock &clock, char *buf, size_t size)
{
    const SessionView &s = rec.session;
    // Bare addresses suffice here because the port has a key of its own.
    const TrafficAddressTexts addresses(rec, Ipv6Style::Bare);
    TextValues v;
    v.printed_id = printed_id;
    v.src = addresses.src;
    v.dst = addresses.dst;
    v.protocol = text_or_empty(protocol_name);
    // The end text has no action key, so this branch returns before v.action is set. The short
    // text in turn prints no times, which therefore stay unconverted.
    if (is_end_action(s.action)) {
        v.start = session_time(s.start_time, &clock);
        v.close = session_time(s.close_time, &clock);
        return write_text(kPartnerEndText, rec, v, buf, size);
    }
    // The partner's action names are those without the ACL-profile rows.
    v.action = session_action_text(SessionForm::Ztna, s.action);
    return write_text(kPartnerShortText, rec, v, buf, size);
}

}  // namespace zr
