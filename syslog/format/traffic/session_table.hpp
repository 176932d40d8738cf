// The session family's table: every session log id with its argument layout,
// its text kind and the reformatters that render it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string_view>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"
#include "syslog/format/traffic/session_record.hpp"

namespace zr {

// How a layout passes the two addresses (taken into slots 0 and 1 and
// converted after the walk, as the family may depend on both).
enum class SessionAddressForm : uint8_t {
    Ipv6Text,      // IPv6 texts; both families 10
    Ipv4Value,     // host-order u32 values; both families 2
    TextBySource,  // texts; a '.' in the source text makes both IPv4, else both IPv6
};
inline constexpr uint16_t kSrcAddrSlot = 0;
inline constexpr uint16_t kDstAddrSlot = 1;

struct SessionLayout {
    std::string_view title;
    SessionAddressForm addresses;
    bool captures_icmp_type;  // the current ICMP type is stored after the walk
    std::span<const ArgStep> steps;
    std::span<const ArgStep> tail;  // read only for the ids that carry it
};

// How an id's texts read in its own form: with or without the user clause (for
// sources other than IPv6), and whether its end texts carry the long-lifetime
// prefix. Rendered in the other form, an id has the user clause and no prefix.
struct SessionTextKind {
    SessionForm form;
    bool user_clause;
    bool long_lifetime;
};

// The reformatters of the family, as bits of a row's `renders`.
enum SessionRenders : uint32_t {
    kSessionDefaultForm = 1u << 0,       // the default-format reformatter renders it
    kSessionDefaultRegistered = 1u << 1, // registered for the default format, renders nothing
    kSessionZtnaForm = 1u << 2,
    kSessionSgcc5000Form = 1u << 3,
    kSessionSgcc6000Form0 = 1u << 4,     // the S6000 body ends "|*0"
    kSessionSgcc6000Form1 = 1u << 5,     // the S6000 body ends "|*1"
    kSessionPartnerForm = 1u << 6,       // partner key=value form, printing partner_log_id
};

struct SessionLogId {
    LogIdRun ids;
    const SessionLayout *layout;
    bool with_tail;
    SessionTextKind text;
    uint32_t renders;
    uint32_t partner_log_id;
};

// The ACL-profile verdict: its layout is also read by zr_syslog_acl_profile_log_format.
inline constexpr uint32_t kAclProfileLogId = 0x44243646;

std::span<const SessionLogId> session_log_ids();
std::span<const Reformatter> session_reformatters();

// The row of log_id, or null for an id that is no session log id.
const SessionLogId *find_session_log_id(uint32_t log_id);

// Reads a daemon's arguments from ap into rec (which the caller has zeroed) by
// a row's layout, its tail when the row carries it: the walker generated for
// that layout.
using SessionWalk = void (*)(TrafficRecord &rec, va_list ap);
SessionWalk session_walk(const SessionLogId &row);
// True when log_id is a session log id with any of the `renders` bits.
bool session_rendered_by(uint32_t log_id, uint32_t bits);

}  // namespace zr
