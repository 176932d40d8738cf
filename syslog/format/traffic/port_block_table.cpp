// The port-block family's table.
//
// Each layout lists the arguments in the order in which the daemons pass them,
// with the record member each one lands in. The rows name, for every NAT444 and
// NAT664 log id, its format callback and local text, its event code, the
// message ids of its remote headers and the reformatters that render it; the
// checks at the end hold the table to the lists each registration must give.
#include "syslog/format/traffic/port_block_table.hpp"

#include <algorithm>

#include "syslog/format/log_id_reference.hpp"
#include "zr_syslog_traffic_nat.h"

namespace zr {
namespace {

// Holds one row per NAT444 or NAT664 log id and the lookups that the format, text and reformat
// code go through. A format callback or text generator finds its row by its own function pointer,
// the reformat path by log id. The row's layout then says how to read the arguments, and its
// `renders` bits say which remote bodies it may produce. The static checks tie event codes,
// families, forms and message ids together, so an inconsistent row fails to compile. The reference
// builder reads the same rows.
#define ZR_PB_ARG(kind, member) ZR_ARG(TrafficRecord, kind, member)

// Shared by the alloc, free and exhausted events, which differ only in their row's event code and
// names.
constexpr ArgStep kNat444BlockSteps[] = {
    ZR_PB_ARG(Int, protocol), ZR_PB_ARG(Ipv4Address, src_addr), ZR_PB_ARG(U32, port_block.nat_addr),
    ZR_PB_ARG(Int, port_block.block_start), ZR_PB_ARG(Int, port_block.block_end),
};
// Differs from the NAT444 list only in the subscriber's address, which arrives as text. The public
// address stays a 32-bit value, because both translations lead to IPv4.
constexpr ArgStep kNat664BlockSteps[] = {
    ZR_PB_ARG(Int, protocol), ZR_PB_ARG(Ipv6Text, src_addr), ZR_PB_ARG(U32, port_block.nat_addr),
    ZR_PB_ARG(Int, port_block.block_start), ZR_PB_ARG(Int, port_block.block_end),
};
// The subscriber's port comes before the translated port, and both come before the destination.
// Start and end logs pass the same list, so the begin time is read for both.
constexpr ArgStep kNat444SessionSteps[] = {
    ZR_PB_ARG(Int, protocol), ZR_PB_ARG(Ipv4Address, src_addr), ZR_PB_ARG(U32, port_block.nat_addr),
    ZR_PB_ARG(Int, src_port), ZR_PB_ARG(Int, port_block.nat_port), ZR_PB_ARG(Ipv4Address, dst_addr),
    ZR_PB_ARG(Int, dst_port), ZR_PB_ARG(U32, port_block.begin_time),
};
// Has no begin time, so port_block.begin_time keeps the zero of the cleared record in NAT664
// session logs.
constexpr ArgStep kNat664SessionSteps[] = {
    ZR_PB_ARG(Int, protocol), ZR_PB_ARG(Ipv6Text, src_addr), ZR_PB_ARG(U32, port_block.nat_addr),
    ZR_PB_ARG(Int, src_port), ZR_PB_ARG(Int, port_block.nat_port), ZR_PB_ARG(Ipv6Text, dst_addr),
    ZR_PB_ARG(Int, dst_port),
};
#undef ZR_PB_ARG

using enum PortBlockFamily;
using enum PortBlockEvent;
// The family and event are more than labels: read_layout takes the subscriber's address family
// from the first and sets the destination family only for a Session. A port-block record therefore
// keeps a destination family of 0.
constexpr PortBlockLayout kNat444Block{"NAT444 port block", Nat444, PortBlock, kNat444BlockSteps};
constexpr PortBlockLayout kNat664Block{"NAT664 port block", Nat664, PortBlock, kNat664BlockSteps};
constexpr PortBlockLayout kNat444Session{"NAT444 session", Nat444, Session, kNat444SessionSteps};
constexpr PortBlockLayout kNat664Session{"NAT664 session", Nat664, Session, kNat664SessionSteps};

// Short names of the reformatter bits for the rows.
constexpr uint32_t k444Block = kNat444PortBlockForm | kCuccPortBlockForm;
// Start and end share the default session body but have separate CUCC bodies, so they cannot share
// one set of bits as the three block events do.
constexpr uint32_t k444Start = kNat444SessionForm | kCuccSessionStartForm;
constexpr uint32_t k444End = kNat444SessionForm | kCuccSessionEndForm;
constexpr uint32_t k664Block = kNat664PortBlockForm;
constexpr uint32_t k664Session = kNat664SessionForm;

// Expands to three neighbouring members of a row: the callback, its name as text for the
// reference, and the local text generator. Taking the name from the same token keeps it in step
// with the callback.
#define ZR_PB_CALLBACKS(format, text) format, #format, text

// clang-format off
constexpr PortBlockLogId kPortBlockLogIds[] = {
    {one_id(0x44243410), ZR_PB_CALLBACKS(zr_syslog_traffic_nat444_user_exhausted_port_log_format, logd_traffic_nat444_user_exhausted_port_log_format_msg_str),
     &kNat444Block,   3,  "user exhausted port", "NAT444:userbasedE",    "NAT444:userbasedE", k444Block},
    {one_id(0x44243453), ZR_PB_CALLBACKS(zr_syslog_traffic_nat664_user_exhausted_port_log_format, logd_traffic_nat664_user_exhausted_port_log_format_msg_str),
     &kNat664Block,   8,  "user exhausted port", "NAT664:userbasedE",    "",                  k664Block},
    {one_id(0x4424360e), ZR_PB_CALLBACKS(zr_syslog_traffic_nat444_user_alloc_port_log_format, logd_traffic_nat444_user_alloc_port_log_format_msg_str),
     &kNat444Block,   1,  "user alloc port",     "NAT444:userbasedA",    "NAT444:PortA",      k444Block},
    {one_id(0x4424360f), ZR_PB_CALLBACKS(zr_syslog_traffic_nat444_user_free_port_log_format, logd_traffic_nat444_user_free_port_log_format_msg_str),
     &kNat444Block,   2,  "user free port",      "NAT444:userbasedW",    "NAT444:PortW",      k444Block},
    {one_id(0x44243611), ZR_PB_CALLBACKS(zr_syslog_traffic_nat444_session_start_log_format, logd_traffic_nat444_session_start_log_format_msg_str),
     &kNat444Session, 4,  "session start",       "NAT444:sessionbasedA", "NAT444:SessionA",   k444Start},
    {one_id(0x44243612), ZR_PB_CALLBACKS(zr_syslog_traffic_nat444_session_end_log_format, logd_traffic_nat444_session_end_log_format_msg_str),
     &kNat444Session, 5,  "session end",         "NAT444:sessionbasedW", "NAT444:SessionW",   k444End},
    {one_id(0x44243651), ZR_PB_CALLBACKS(zr_syslog_traffic_nat664_user_alloc_port_log_format, logd_traffic_nat664_user_alloc_port_log_format_msg_str),
     &kNat664Block,   6,  "user alloc port",     "NAT664:PortA",         "",                  k664Block},
    {one_id(0x44243652), ZR_PB_CALLBACKS(zr_syslog_traffic_nat664_user_free_port_log_format, logd_traffic_nat664_user_free_port_log_format_msg_str),
     &kNat664Block,   7,  "user free port",      "NAT664:PortW",         "",                  k664Block},
    {one_id(0x44243654), ZR_PB_CALLBACKS(zr_syslog_traffic_nat664_session_start_log_format, logd_traffic_nat664_session_start_log_format_msg_str),
     &kNat664Session, 9,  "session start",       "NAT664:sessionbasedA", "",                  k664Session},
    {one_id(0x44243655), ZR_PB_CALLBACKS(zr_syslog_traffic_nat664_session_end_log_format, logd_traffic_nat664_session_end_log_format_msg_str),
     &kNat664Session, 10, "session end",         "NAT664:sessionbasedW", "",                  k664Session},
};
#undef ZR_PB_CALLBACKS

// In the order of registration.
constexpr Reformatter kPortBlockReformatters[] = {
    ZR_REFORMATTER(zr_syslog_traffic_nat444_user_alloc_port_log_reformat,      ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNat444PortBlockForm),
    ZR_REFORMATTER(zr_syslog_traffic_nat444_session_start_log_reformat,        ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNat444SessionForm),
    ZR_REFORMATTER(zr_syslog_traffic_nat664_user_alloc_port_log_reformat,      ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNat664PortBlockForm),
    ZR_REFORMATTER(zr_syslog_traffic_nat664_session_start_log_reformat,        ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNat664SessionForm),
    ZR_REFORMATTER(zr_syslog_traffic_nat444_user_alloc_port_log_reformat_cucc, ZR_DEST_STANDARD, ZR_FORMAT_CUCC,    kCuccPortBlockForm),
    ZR_REFORMATTER(zr_syslog_traffic_nat444_session_start_log_reformat_cucc,   ZR_DEST_STANDARD, ZR_FORMAT_CUCC,    kCuccSessionStartForm),
    ZR_REFORMATTER(zr_syslog_traffic_nat444_session_end_log_reformat_cucc,     ZR_DEST_STANDARD, ZR_FORMAT_CUCC,    kCuccSessionEndForm),
};
// clang-format on

// ---- the checks ----

constexpr std::span<const PortBlockLogId> kRows{kPortBlockLogIds};

// The one default body a layout may have; rows_are_sound compares each row's bits with it.
constexpr uint32_t default_form(const PortBlockLayout &l)
{
    if (l.family == Nat444) return l.event == PortBlock ? kNat444PortBlockForm : kNat444SessionForm;
    return l.event == PortBlock ? kNat664PortBlockForm : kNat664SessionForm;
}

// Checks the rules that span several members of a row, which the types alone cannot express. A row
// that breaks one stops the build at the static_assert below.
constexpr bool rows_are_sound()
{
    constexpr uint32_t kDefaultForms = kNat444PortBlockForm | kNat444SessionForm | kNat664PortBlockForm |
                                       kNat664SessionForm;
    // Eleven entries let the codes 1 to 10 index it directly; entry 0 stays unused. Codes must be
    // unique because find_nat444_event returns the first row that matches.
    bool seen[11] = {};
    for (const PortBlockLogId &r : kRows) {
        const PortBlockLayout &l = *r.layout;
        // Rows here hold single ids, not runs; the reference builder relies on this when it reads
        // only `ids.first`.
        if (r.ids.first != r.ids.last) return false;
        if (!steps_fit(l.steps, kTrafficRecordSize)) return false;
        // Codes 1 to 5 are NAT444, 6 to 10 NAT664, each once; 4, 5, 9 and 10 are sessions.
        if (r.event_code < 1 || r.event_code > 10 || seen[r.event_code]) return false;
        seen[r.event_code] = true;
        if ((l.family == Nat444) != (r.event_code <= 5)) return false;
        // Maps both families to 1 to 5, where 4 and 5 are sessions. Code 9 becomes 4, a session;
        // code 8 becomes 3, a port block.
        const uint16_t in_family = l.family == Nat444 ? r.event_code : r.event_code - 5;
        if ((l.event == Session) != (in_family >= 4)) return false;
        // The default form by the layout; the CUCC forms for NAT444 only, and their message ids with them.
        if ((r.renders & kDefaultForms) != default_form(l)) return false;
        // Together with the next check this makes three things agree: being NAT444, having a CUCC
        // message id and having a CUCC form. Adding a CUCC bit to a NAT664 row fails here or
        // there, whether or not a message id is added with it.
        if ((l.family == Nat444) != !r.cucc_msgid.empty()) return false;
        if (((r.renders & ~kDefaultForms) != 0) != !r.cucc_msgid.empty()) return false;
    }
    return rows_ascending(kRows);
}
static_assert(rows_are_sound());

// The expected ids are grouped by event, not sorted like the rows: 0x44243410 comes third here but
// first in the table. The comparison accepts this, so the order of these lists carries no meaning.
constexpr uint32_t kFormatIds[] = {0x4424360e, 0x4424360f, 0x44243410, 0x44243611, 0x44243612,
                                   0x44243651, 0x44243652, 0x44243453, 0x44243654, 0x44243655};
constexpr uint32_t kNat444BlockIds[] = {0x4424360e, 0x4424360f, 0x44243410};
constexpr uint32_t kNat444SessionIds[] = {0x44243611, 0x44243612};
constexpr uint32_t kNat664BlockIds[] = {0x44243651, 0x44243652, 0x44243453};
constexpr uint32_t kNat664SessionIds[] = {0x44243654, 0x44243655};
constexpr uint32_t kCuccStartIds[] = {0x44243611};
constexpr uint32_t kCuccEndIds[] = {0x44243612};

// A form of 0 stands for the whole table, as each id has a format callback whatever its remote
// forms are.
static_assert(ids_are(kRows, 0, kFormatIds), "a format callback for each of the 10 port-block ids");
static_assert(ids_are(kRows, kNat444PortBlockForm, kNat444BlockIds));
static_assert(ids_are(kRows, kNat444SessionForm, kNat444SessionIds));
static_assert(ids_are(kRows, kNat664PortBlockForm, kNat664BlockIds));
static_assert(ids_are(kRows, kNat664SessionForm, kNat664SessionIds));
static_assert(ids_are(kRows, kCuccPortBlockForm, kNat444BlockIds));
// The two ids that share the default session form are split here, one for each CUCC session
// callback.
static_assert(ids_are(kRows, kCuccSessionStartForm, kCuccStartIds));
static_assert(ids_are(kRows, kCuccSessionEndForm, kCuccEndIds));

}  // namespace

// The spans refer to constant arrays with static storage, so they and the row pointers from the
// lookups below stay valid for the whole run and are not to be freed.
std::span<const PortBlockLogId> port_block_log_ids() { return kPortBlockLogIds; }
std::span<const Reformatter> port_block_reformatters() { return kPortBlockReformatters; }

const PortBlockLogId *find_port_block_log_id(uint32_t log_id) { return find_row(kRows, log_id); }

namespace {
// Scans the rows from the start and compares one member, given as a pointer to member, with the
// value. It returns the first match or null, so it suits members whose values are unique in the
// table.
template <typename Member, typename Value>
const PortBlockLogId *find_by(Member member, Value value)
{
    const auto row = std::ranges::find(kRows, value, member);
    return row == kRows.end() ? nullptr : &*row;
}
}  // namespace

// A format callback passes itself, so its layout follows from the function that was called and not
// from the log id. The event code is looked up separately by id.
const PortBlockLogId *find_port_block_log_id_by_callback(zr_log_format_cb cb)
{
    return find_by(&PortBlockLogId::format, cb);
}

const PortBlockLogId *find_port_block_log_id_by_text(PortBlockTextFn fn)
{
    return find_by(&PortBlockLogId::local_text, fn);
}

// Codes 6 to 10 are in the table but belong to NAT664, so they give null like an unknown code.
// Code 5 finds the NAT444 session end; code 6 finds nothing.
const PortBlockLogId *find_nat444_event(uint16_t event_code)
{
    const PortBlockLogId *row = find_by(&PortBlockLogId::event_code, event_code);
    return row != nullptr && row->layout->family == Nat444 ? row : nullptr;
}

// ---- the log id reference ----

ReferenceFamily port_block_family_reference()
{
    ReferenceFamily f{"NAT444 and NAT664 port-block logs", "",
                      "Each log id has a format callback of its own (named with its message text). The arguments, "
                      "in this order, fill the 1192-byte traffic log header (subtype 6); the message text is "
                      "rendered from it (the format string is not read).",
                      {}};
    for (const PortBlockLogId &id : kRows) {
        ReferenceLogId r;
        r.log_id = id.ids.first;
        r.arguments_title = std::string(id.layout->title);
        for (const ArgStep &s : id.layout->steps) r.arguments.push_back(reference_argument(s));
        const std::string family = id.layout->family == Nat444 ? "NAT444" : "NAT664";
        // For 0x4424360e the quoted part reads "[NAT444 user alloc port ...]", after the
        // callback's name in backquotes.
        r.text = "`" + std::string(id.format_name) + "`: \"[" + family + " " + std::string(id.event) + " ...]\"";
        r.renderers = reference_renderers(id.renders, kPortBlockReformatters, [&id](const Reformatter &x) {
            // The same log has a different message id in each format: 0x4424360e is listed with
            // NAT444:userbasedA for the default form and NAT444:PortA for CUCC.
            const std::string_view msgid = x.format_type == ZR_FORMAT_CUCC ? id.cucc_msgid : id.msgid;
            return "message id " + std::string(msgid);
        });
        f.log_ids.push_back(std::move(r));
    }
    return f;
}

}  // namespace zr
