// The argument layouts of the session log ids, as data, and the one walker that
// reads any of them.
//
// Each layout lists the arguments in the order in which the daemons pass them,
// with the record member each one lands in. Address arguments are collected
// during the walk and converted at its end, because layouts 2 and 3 decide the
// family of both addresses from the source text.
#include "syslog/format/traffic/session_layouts.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "zr_syslog.h"

namespace zr {
namespace {

// The kind fixes the type that va_arg reads, so it must agree with what the daemon passes. A wrong
// kind spoils not just its own member but possibly every argument after it.
enum class Arg : uint8_t {
    Text,     // const char *, bounded copy (cut to width - 1)
    Int,      // int, stored into a member of 1, 2 or 4 bytes
    U32,      // unsigned 32-bit, stored into a member of 4 or 8 bytes
    U64,      // 64-bit value (byte counts, times)
    // The argument still has to be read, because that is the only way to reach the one behind it.
    Skip,     // int, read and dropped
    SrcAddr,  // the source address, in the layout's address form
    DstAddr,  // the destination address
};

// Offset and width locate the target member inside TrafficRecord. They stay 0 for skipped and
// address arguments, which walk does not store.
struct Step {
    Arg arg;
    uint16_t offset = 0;
    uint16_t width = 0;
};

// Taking offset and width from the same member name keeps the two in agreement when the record
// changes. The null pointer is never followed, since sizeof does not evaluate its operand.
#define ZR_MEMBER(kind, member)                                                  \
    Step {                                                                       \
        Arg::kind, static_cast<uint16_t>(offsetof(TrafficRecord, member)),        \
            static_cast<uint16_t>(sizeof(static_cast<TrafficRecord *>(nullptr)->member)) \
    }

constexpr Step kSrcAddr{Arg::SrcAddr};
constexpr Step kDstAddr{Arg::DstAddr};
constexpr Step kSkip{Arg::Skip};

// The form settles two things: whether an address argument is read as a pointer or as a 32-bit
// value, and which family the record gets.
enum class AddressForm : uint8_t {
    Ipv6Text,      // IPv6 texts; both families 10
    Ipv4Value,     // host-order u32 values; both families 2
    TextBySource,  // texts; a '.' in the source text makes both IPv4, else both IPv6
};

struct Layout {
    AddressForm addresses;
    bool captures_icmp_type;
    std::span<const Step> steps;
    // These arguments follow directly after those of steps, so one layout can serve ids that
    // differ only in their last arguments.
    std::span<const Step> tail;  // read only for the ids that carry it
};

// Layout 1: IPv6 session start and deny.
constexpr Step kLayout1[] = {
    kSrcAddr, kDstAddr, ZR_MEMBER(Int, src_port), ZR_MEMBER(Int, dst_port), ZR_MEMBER(Int, protocol),
    ZR_MEMBER(Text, session.src_label), ZR_MEMBER(Int, subtype), ZR_MEMBER(U32, session.policy_id),
    ZR_MEMBER(Int, session.action),
};
// Id 0x4424360c passes these two extra arguments, while 0x4424360b uses the same layout and stops
// before them.
constexpr Step kLayout1Tail[] = {ZR_MEMBER(Int, session.app_id), ZR_MEMBER(U32, session.aux_value)};

// Layout 2: session end with both addresses as text.
constexpr Step kLayout2[] = {
    ZR_MEMBER(U32, session.aux_id), ZR_MEMBER(Int, session.app_id), ZR_MEMBER(Int, protocol),
    ZR_MEMBER(Int, subtype), ZR_MEMBER(U32, session.policy_id), ZR_MEMBER(Int, session.action),
    kSrcAddr, ZR_MEMBER(Int, src_port), kDstAddr, ZR_MEMBER(Int, dst_port),
    kSkip, kSkip, kSkip, kSkip,
    ZR_MEMBER(Text, session.vr_name), ZR_MEMBER(Text, session.src_label),
    ZR_MEMBER(U32, session.tx_packets), ZR_MEMBER(U32, session.rx_packets),
    ZR_MEMBER(U64, session.tx_bytes), ZR_MEMBER(U64, session.rx_bytes),
    ZR_MEMBER(U64, session.start_time), ZR_MEMBER(U64, session.close_time),
    ZR_MEMBER(Text, session.end_detail),
};

// Layout 3: session end with labels, zones and rule, addresses as text.
constexpr Step kLayout3[] = {
    ZR_MEMBER(U32, session.aux_id), kSrcAddr, ZR_MEMBER(Int, src_port), ZR_MEMBER(Text, session.src_label),
    kDstAddr, ZR_MEMBER(Int, dst_port), ZR_MEMBER(Text, session.dst_label), ZR_MEMBER(Int, session.app_id),
    ZR_MEMBER(Int, protocol), ZR_MEMBER(Int, subtype), ZR_MEMBER(U32, session.policy_id),
    ZR_MEMBER(Int, session.action), kSkip, kSkip, kSkip, kSkip, ZR_MEMBER(Text, session.vr_name),
    ZR_MEMBER(U32, session.tx_packets), ZR_MEMBER(U32, session.rx_packets),
    ZR_MEMBER(U64, session.tx_bytes), ZR_MEMBER(U64, session.rx_bytes),
    ZR_MEMBER(Text, session.src_zone), ZR_MEMBER(Text, session.dst_zone),
    ZR_MEMBER(U64, session.start_time), ZR_MEMBER(U64, session.close_time),
    ZR_MEMBER(Text, session.end_detail), ZR_MEMBER(Int, session.policy_type),
    ZR_MEMBER(Text, session.rule_name),
};

// Layout 4: IPv6 session start and deny with zones and rule.
constexpr Step kLayout4[] = {
    kSrcAddr, ZR_MEMBER(Int, src_port), ZR_MEMBER(Text, session.src_label), kDstAddr,
    ZR_MEMBER(Int, dst_port), ZR_MEMBER(Text, session.dst_label), ZR_MEMBER(Int, protocol),
    ZR_MEMBER(Int, subtype), ZR_MEMBER(U32, session.policy_id), ZR_MEMBER(Int, session.action),
    ZR_MEMBER(Text, session.vr_name), ZR_MEMBER(Text, session.src_zone), ZR_MEMBER(Text, session.dst_zone),
    ZR_MEMBER(Int, session.policy_type), ZR_MEMBER(Text, session.rule_name), ZR_MEMBER(Int, session.app_id),
};
// Shared by layouts 4 and 6, whose longer variants both end with the destination host.
constexpr Step kDstHostTail[] = {ZR_MEMBER(Text, session.dst_host)};

// Layout 5: IPv4 session end with the user.
constexpr Step kLayout5[] = {
    ZR_MEMBER(U32, session.aux_id), kSrcAddr, ZR_MEMBER(Text, a3server), ZR_MEMBER(Text, a3user),
    ZR_MEMBER(Text, host), ZR_MEMBER(Text, session.mac), ZR_MEMBER(Int, src_port),
    ZR_MEMBER(Text, session.src_label), kDstAddr, ZR_MEMBER(Int, dst_port),
    ZR_MEMBER(Text, session.dst_label), ZR_MEMBER(Int, session.app_id), ZR_MEMBER(Int, protocol),
    ZR_MEMBER(Int, subtype), ZR_MEMBER(U32, session.policy_id), ZR_MEMBER(Int, session.action),
    kSkip, kSkip, kSkip, kSkip, ZR_MEMBER(Text, session.vr_name),
    ZR_MEMBER(U32, session.tx_packets), ZR_MEMBER(U32, session.rx_packets),
    ZR_MEMBER(U64, session.tx_bytes), ZR_MEMBER(U64, session.rx_bytes),
    ZR_MEMBER(Text, session.src_zone), ZR_MEMBER(Text, session.dst_zone),
    ZR_MEMBER(U64, session.start_time), ZR_MEMBER(U64, session.close_time),
    ZR_MEMBER(Text, session.end_detail), ZR_MEMBER(Int, session.policy_type),
    ZR_MEMBER(Text, session.rule_name),
};

// Layout 6: IPv4 session start and deny with the user.
constexpr Step kLayout6[] = {
    kSrcAddr, ZR_MEMBER(Text, a3server), ZR_MEMBER(Text, a3user), ZR_MEMBER(Text, host),
    ZR_MEMBER(Text, session.mac), ZR_MEMBER(Int, src_port), ZR_MEMBER(Text, session.src_label), kDstAddr,
    ZR_MEMBER(Int, dst_port), ZR_MEMBER(Text, session.dst_label), ZR_MEMBER(Int, protocol),
    ZR_MEMBER(Int, subtype), ZR_MEMBER(U32, session.policy_id), ZR_MEMBER(Int, session.action),
    ZR_MEMBER(Text, session.vr_name), ZR_MEMBER(Text, session.src_zone), ZR_MEMBER(Text, session.dst_zone),
    ZR_MEMBER(Int, session.policy_type), ZR_MEMBER(Text, session.rule_name), ZR_MEMBER(Int, session.app_id),
};

// Layout 7: ACL-profile verdict, IPv6. The ICMP type is not captured.
constexpr Step kLayout7[] = {
    kSrcAddr, kDstAddr, ZR_MEMBER(Int, src_port), ZR_MEMBER(Int, dst_port), ZR_MEMBER(Int, protocol),
    ZR_MEMBER(Int, subtype), ZR_MEMBER(Text, session.acl_profile), ZR_MEMBER(Int, session.acl_sequence),
    ZR_MEMBER(Int, session.action),
};

#undef ZR_MEMBER

// In each of these the third argument is the walk order and the fourth the optional tail. An empty
// tail reads nothing, even if a row were to ask for it.
constexpr Layout kIpv6Start{AddressForm::Ipv6Text, true, kLayout1, kLayout1Tail};
constexpr Layout kTextEnd{AddressForm::TextBySource, true, kLayout2, {}};
constexpr Layout kTextEndZoned{AddressForm::TextBySource, true, kLayout3, {}};
constexpr Layout kIpv6StartZoned{AddressForm::Ipv6Text, true, kLayout4, kDstHostTail};
constexpr Layout kIpv4EndUser{AddressForm::Ipv4Value, true, kLayout5, {}};
constexpr Layout kIpv4StartUser{AddressForm::Ipv4Value, true, kLayout6, kDstHostTail};
constexpr Layout kAclProfile{AddressForm::Ipv6Text, false, kLayout7, {}};

struct SessionId {
    uint32_t log_id;
    const Layout *layout;
    // Must match what the daemon passes for this id. Setting it for an id without the extra
    // arguments would read past the end of the argument list.
    bool with_tail;
};

// In registration order.
constexpr SessionId kSessionIds[] = {
    {0x4424360b, &kIpv6Start, false},      {0x4424360c, &kIpv6Start, true},
    {0x44243613, &kIpv6Start, false},      {0x44243618, &kTextEnd, false},
    {0x44243619, &kIpv6Start, false},      {0x44243625, &kTextEnd, false},
    {0x44243627, &kTextEnd, false},        {0x44243633, &kTextEndZoned, false},
    {0x44243634, &kIpv6StartZoned, true},  {0x44243635, &kIpv6StartZoned, false},
    {0x44243636, &kIpv6StartZoned, true},  {0x44243637, &kTextEndZoned, false},
    {0x4424363d, &kIpv4EndUser, false},    {0x4424363e, &kIpv4StartUser, true},
    {0x4424363f, &kIpv4StartUser, false},  {0x44243640, &kIpv4StartUser, true},
    {0x44243641, &kIpv4EndUser, false},    {0x44243646, &kAclProfile, false},
    {0x44243657, &kIpv4EndUser, false},    {0x44243658, &kTextEndZoned, false},
    {0x44243659, &kIpv4EndUser, false},    {0x4424365a, &kTextEndZoned, false},
    {0x4424365b, &kIpv4StartUser, false},  {0x4424365c, &kIpv6StartZoned, false},
    {0x4424365d, &kIpv4StartUser, false},  {0x4424365e, &kIpv6StartZoned, false},
    {0x4424365f, &kIpv4StartUser, false},  {0x44243660, &kIpv6StartZoned, false},
};

// Derived from kSessionIds at compile time, so the published id list cannot drift from the table,
// and it keeps the table's order.
constexpr auto kSessionIdList = [] {
    std::array<uint32_t, std::size(kSessionIds)> ids{};
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = kSessionIds[i].log_id;
    return ids;
}();

// Runs only at compile time. It walks every step of every row, tail included, so a member whose
// size changes in TrafficRecord stops the build instead of corrupting a neighbouring member at run
// time.
constexpr bool layouts_fit_their_members() {
    for (const auto &id : kSessionIds) {
        for (auto steps : {id.layout->steps, id.layout->tail}) {
            for (const Step &s : steps) {
                // An Int aimed at an 8-byte member is refused: it is stored without sign
                // extension, so -1 would turn into 4294967295 there. Text, address and skip steps
                // have no width rule.
                const bool fits = s.arg == Arg::Int    ? (s.width == 1 || s.width == 2 || s.width == 4)
                                  : s.arg == Arg::U32 ? (s.width == 4 || s.width == 8)
                                  : s.arg == Arg::U64 ? s.width == 8
                                                      : true;
                // The 16-bit offset and width are added as int, so the sum cannot wrap around and
                // slip under the record size. Address and skip steps add up to 0 and pass.
                if (!fits || s.offset + s.width > kTrafficRecordSize) return false;
            }
        }
        // Only the low byte may differ between session ids, which catches a mistyped id or one
        // from another group.
        if ((id.log_id & 0xffffff00u) != 0x44243600u) return false;
    }
    return true;
}
static_assert(layouts_fit_their_members(), "every layout step fits its member; every id is a session id");

// The value is narrowed into a local of the member's own width before its bytes are copied.
// Copying straight from the 64-bit value would take the wrong bytes on a big-endian machine.
// Storing 0x12345 into a 2-byte member leaves 0x2345.
void store_integer(TrafficRecord &rec, const Step &s, uint64_t value) {
    auto *at = reinterpret_cast<unsigned char *>(&rec) + s.offset;
    switch (s.width) {
    case 1: {
        const auto v = static_cast<uint8_t>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case 2: {
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case 4: {
        const auto v = static_cast<uint32_t>(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    // Only width 8 gets here, because layouts_fit_their_members admits no integer widths but 1, 2,
    // 4 and 8.
    default:
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

// Bounded copy, cut to the member's width - 1; a null text stores nothing.
void store_text(TrafficRecord &rec, const Step &s, const char *text) {
    auto *at = reinterpret_cast<char *>(&rec) + s.offset;
    // strnlen looks at no more than width - 1 bytes, which leaves room for the terminator. A
    // 20-character text for a 16-byte member is cut to 15 characters, with the NUL at index 15.
    const size_t n = text == nullptr ? 0 : strnlen(text, s.width - 1u);
    std::memcpy(at, text == nullptr ? "" : text, n);
    // Written for a null text too: n is then 0, and the member becomes an empty string. Bytes
    // behind the terminator keep their earlier content.
    at[n] = '\0';
}

// The address arguments as they arrived.
struct AddressArgs {
    // These point at the caller's strings and are not copied, so they are used up before
    // read_layout returns. Only the pair that suits the address form is filled in.
    const char *src_text = nullptr;
    const char *dst_text = nullptr;
    uint32_t src_value = 0;
    uint32_t dst_value = 0;
};

// Takes exactly one argument, of the type the form calls for, and leaves the other output alone.
// The list is passed by reference so that the caller's position moves on with it.
void read_address(AddressForm form, va_list &ap, const char *&text, uint32_t &value) {
    if (form == AddressForm::Ipv4Value)
        value = va_arg(ap, uint32_t);
    else
        text = va_arg(ap, const char *);
}

// A null text leaves the address bytes as they were, unlike the IPv4 text case below, which stores
// zero.
void store_ipv6(uint8_t (&addr)[16], const char *text) {
    if (text != nullptr) ipv6str_2_bin(text, addr, sizeof addr);
}

// The word goes into the first four bytes in the machine's own byte order, and the other twelve
// are not touched. Readers must therefore treat those bytes as a host-order word.
void store_ipv4(uint8_t (&addr)[16], uint32_t value) { std::memcpy(addr, &value, sizeof value); }

void store_ipv4_text(uint8_t (&addr)[16], const char *text) {
    // Starts at zero so that a null text is stored as 0.0.0.0.
    uint32_t value = 0;
    if (text != nullptr) ipv4str_2_uint(text, &value);
    store_ipv4(addr, value);
}

void store_addresses(AddressForm form, const AddressArgs &a, TrafficRecord &rec) {
    bool ipv4 = form == AddressForm::Ipv4Value;
    if (form == AddressForm::TextBySource) ipv4 = a.src_text != nullptr && std::strchr(a.src_text, '.') != nullptr;
    // Set even when an address text is null, so the two family fields always agree after a layout
    // has been read.
    rec.src_family = rec.dst_family = ipv4 ? kFamilyIpv4 : kFamilyIpv6;
    if (form == AddressForm::Ipv4Value) {
        store_ipv4(rec.src_addr, a.src_value);
        store_ipv4(rec.dst_addr, a.dst_value);
    } else if (ipv4) {
        store_ipv4_text(rec.src_addr, a.src_text);
        store_ipv4_text(rec.dst_addr, a.dst_text);
    } else {
        store_ipv6(rec.src_addr, a.src_text);
        store_ipv6(rec.dst_addr, a.dst_text);
    }
}

// Reads one argument per step, strictly in order. Since ap is a reference, a second call continues
// where the first stopped, which is how the tail follows the main steps. Addresses are only
// collected here, for store_addresses to convert.
void walk(std::span<const Step> steps, AddressForm form, TrafficRecord &rec, AddressArgs &addresses,
          va_list &ap) {
    for (const Step &s : steps) {
        switch (s.arg) {
        case Arg::Text:
            store_text(rec, s, va_arg(ap, const char *));
            break;
        case Arg::Int:
            // Smaller integer types reach a variadic function as int, so int is read whatever the
            // member's width. Going through unsigned keeps the upper 32 bits zero, and
            // store_integer then cuts the value to the member.
            store_integer(rec, s, static_cast<uint64_t>(static_cast<unsigned>(va_arg(ap, int))));
            break;
        case Arg::U32:
            // For an 8-byte member the value is widened with zeros, so 0xFFFFFFFF stays
            // 4294967295.
            store_integer(rec, s, va_arg(ap, uint32_t));
            break;
        case Arg::U64:
            // The daemon must pass a full 64-bit value here, as a plain int would not be widened
            // for it.
            store_integer(rec, s, va_arg(ap, uint64_t));
            break;
        case Arg::Skip:
            (void)va_arg(ap, int);
            break;
        case Arg::SrcAddr:
            read_address(form, ap, addresses.src_text, addresses.src_value);
            break;
        case Arg::DstAddr:
            read_address(form, ap, addresses.dst_text, addresses.dst_value);
            break;
        }
    }
}

// Fills the record in three stages: the arguments are walked, the collected addresses are
// converted, and the ICMP type is added where the layout wants it. Members that no step names are
// left as the caller set them.
void read_layout(const Layout &layout, bool with_tail, TrafficRecord &rec, va_list ap) {
    va_list args;
    // Working on a copy leaves the caller's list where it was. It also gives walk a real va_list
    // to bind its reference to, because on platforms where va_list is an array the parameter ap is
    // only a pointer.
    va_copy(args, ap);
    AddressArgs addresses;
    walk(layout.steps, layout.addresses, rec, addresses, args);
    // Must follow the main walk on the same list, since args then stands at the first tail
    // argument.
    if (with_tail) walk(layout.tail, layout.addresses, rec, addresses, args);
    va_end(args);
    // Has to wait for the walk, which delivers both addresses. The texts belong to the caller and
    // not to the list, so they remain usable after va_end.
    store_addresses(layout.addresses, addresses, rec);
    // The ICMP type is not among the arguments but comes from a separate call. Where the flag is
    // false, rec.icmp_type keeps its earlier value.
    if (layout.captures_icmp_type) rec.icmp_type = zr_syslog_get_icmp_type();
}

}  // namespace

// The span views a constant with static storage, so callers may hold on to it.
std::span<const uint32_t> session_log_ids() { return kSessionIdList; }

void read_session_arguments(uint32_t log_id, TrafficRecord &rec, va_list ap) {
    const auto *id = std::find_if(std::begin(kSessionIds), std::end(kSessionIds),
                                  [log_id](const SessionId &s) { return s.log_id == log_id; });
    // For an id that is not in the table no argument is read and the record stays unchanged. The
    // caller gets no sign of this.
    if (id != std::end(kSessionIds)) read_layout(*id->layout, id->with_tail, rec, ap);
}

// Goes straight to the layout without an id lookup, and reads the same arguments as id 0x44243646
// does through the table.
void read_acl_profile_arguments(TrafficRecord &rec, va_list ap) { read_layout(kAclProfile, false, rec, ap); }

}  // namespace zr
