// The session family's table.
//
// Each layout lists the arguments in the order in which the daemons pass them,
// with the record member each one lands in. The rows name, for every session
// log id, its layout, its text kind and the reformatters that render it; the
// checks at the end hold the table to the lists of ids each registration and
// each reformatter must come out with.
#include "syslog/format/traffic/session_table.hpp"

#include <array>
#include <cstdio>
#include <utility>

#include "syslog/format/log_id_reference.hpp"
#include "syslog/format/traffic/session_walk.hpp"

#include "zr_syslog_traffic_session.h"

namespace zr {
namespace {

// Fixes the record type, so that a layout line names only the argument kind and the member it
// lands in. The macro is undefined again after the last layout.
#define ZR_SESSION_ARG(kind, member) ZR_ARG(TrafficRecord, kind, member)

// These four steps put an address in a numbered slot and not in a record member. A layout must use
// the pair that agrees with its SessionAddressForm: the text pair for Ipv6Text and TextBySource,
// the u32 pair for Ipv4Value. rows_are_sound does not compare the two, so a new layout needs this
// checked by hand.
constexpr ArgStep kSrcText = ZR_TAKE(TakeText, kSrcAddrSlot, "src_addr");
constexpr ArgStep kDstText = ZR_TAKE(TakeText, kDstAddrSlot, "dst_addr");
constexpr ArgStep kSrcValue = ZR_TAKE(TakeU32, kSrcAddrSlot, "src_addr");
constexpr ArgStep kDstValue = ZR_TAKE(TakeU32, kDstAddrSlot, "dst_addr");
// Stands for an int argument that the daemon passes and the record does not keep. It cannot be
// dropped from a layout: the arguments come from a va_list, so each later step would then read the
// argument before its own.
constexpr ArgStep kSkip{ArgKind::SkipInt};

// IPv6 session start and deny.
constexpr ArgStep kIpv6StartSteps[] = {
    kSrcText, kDstText, ZR_SESSION_ARG(Int, src_port), ZR_SESSION_ARG(Int, dst_port),
    ZR_SESSION_ARG(Int, protocol), ZR_SESSION_ARG(Text, session.src_label), ZR_SESSION_ARG(Int, subtype),
    ZR_SESSION_ARG(U32, session.policy_id), ZR_SESSION_ARG(Int, session.action),
};
// Read after kIpv6StartSteps for rows with with_tail set. Among the rows of that layout this is
// 0x4424360c alone; for 0x4424360b the reading stops at session.action, and these two members stay
// as the caller zeroed them.
constexpr ArgStep kIpv6StartTail[] = {ZR_SESSION_ARG(Int, session.app_id), ZR_SESSION_ARG(U32, session.aux_value)};

// Session end with both addresses as text.
constexpr ArgStep kTextEndSteps[] = {
    ZR_SESSION_ARG(U32, session.aux_id), ZR_SESSION_ARG(Int, session.app_id), ZR_SESSION_ARG(Int, protocol),
    ZR_SESSION_ARG(Int, subtype), ZR_SESSION_ARG(U32, session.policy_id), ZR_SESSION_ARG(Int, session.action),
    kSrcText, ZR_SESSION_ARG(Int, src_port), kDstText, ZR_SESSION_ARG(Int, dst_port),
    kSkip, kSkip, kSkip, kSkip,
    ZR_SESSION_ARG(Text, session.vr_name), ZR_SESSION_ARG(Text, session.src_label),
    ZR_SESSION_ARG(U32, session.tx_packets), ZR_SESSION_ARG(U32, session.rx_packets),
    ZR_SESSION_ARG(U64, session.tx_bytes), ZR_SESSION_ARG(U64, session.rx_bytes),
    ZR_SESSION_ARG(Time, session.start_time), ZR_SESSION_ARG(Time, session.close_time),
    ZR_SESSION_ARG(Text, session.end_detail),
};

// The counters, zones, times and end detail of the end layouts with zones.
#define ZR_SESSION_END_TAIL                                                                                    \
    ZR_SESSION_ARG(U32, session.tx_packets), ZR_SESSION_ARG(U32, session.rx_packets),                         \
        ZR_SESSION_ARG(U64, session.tx_bytes), ZR_SESSION_ARG(U64, session.rx_bytes),                         \
        ZR_SESSION_ARG(Text, session.src_zone), ZR_SESSION_ARG(Text, session.dst_zone),                       \
        ZR_SESSION_ARG(Time, session.start_time), ZR_SESSION_ARG(Time, session.close_time),                   \
        ZR_SESSION_ARG(Text, session.end_detail), ZR_SESSION_ARG(Int, session.policy_type),                   \
        ZR_SESSION_ARG(Text, session.rule_name)

// Session end with labels, zones and rule, addresses as text.
constexpr ArgStep kTextEndZonedSteps[] = {
    ZR_SESSION_ARG(U32, session.aux_id), kSrcText, ZR_SESSION_ARG(Int, src_port),
    ZR_SESSION_ARG(Text, session.src_label), kDstText, ZR_SESSION_ARG(Int, dst_port),
    ZR_SESSION_ARG(Text, session.dst_label), ZR_SESSION_ARG(Int, session.app_id), ZR_SESSION_ARG(Int, protocol),
    ZR_SESSION_ARG(Int, subtype), ZR_SESSION_ARG(U32, session.policy_id), ZR_SESSION_ARG(Int, session.action),
    kSkip, kSkip, kSkip, kSkip, ZR_SESSION_ARG(Text, session.vr_name), ZR_SESSION_END_TAIL,
};

// IPv6 session start and deny with zones and rule.
constexpr ArgStep kIpv6StartZonedSteps[] = {
    kSrcText, ZR_SESSION_ARG(Int, src_port), ZR_SESSION_ARG(Text, session.src_label), kDstText,
    ZR_SESSION_ARG(Int, dst_port), ZR_SESSION_ARG(Text, session.dst_label), ZR_SESSION_ARG(Int, protocol),
    ZR_SESSION_ARG(Int, subtype), ZR_SESSION_ARG(U32, session.policy_id), ZR_SESSION_ARG(Int, session.action),
    ZR_SESSION_ARG(Text, session.vr_name), ZR_SESSION_ARG(Text, session.src_zone),
    ZR_SESSION_ARG(Text, session.dst_zone), ZR_SESSION_ARG(Int, session.policy_type),
    ZR_SESSION_ARG(Text, session.rule_name), ZR_SESSION_ARG(Int, session.app_id),
};
// Shared by the zoned IPv6 start layout and the IPv4 start layout, in both cases directly after
// session.app_id. The rows that carry it are 0x44243634, 0x44243636, 0x4424363e and 0x44243640;
// the other rows of the two layouts leave session.dst_host as the caller zeroed it.
constexpr ArgStep kDstHostTail[] = {ZR_SESSION_ARG(Text, session.dst_host)};

// The user of an IPv4 session: server, name, host and MAC.
#define ZR_SESSION_USER                                                                                       \
    ZR_SESSION_ARG(Text, a3server), ZR_SESSION_ARG(Text, a3user), ZR_SESSION_ARG(Text, host),                 \
        ZR_SESSION_ARG(Text, session.mac)

// IPv4 session end with the user.
constexpr ArgStep kIpv4EndUserSteps[] = {
    ZR_SESSION_ARG(U32, session.aux_id), kSrcValue, ZR_SESSION_USER, ZR_SESSION_ARG(Int, src_port),
    ZR_SESSION_ARG(Text, session.src_label), kDstValue, ZR_SESSION_ARG(Int, dst_port),
    ZR_SESSION_ARG(Text, session.dst_label), ZR_SESSION_ARG(Int, session.app_id), ZR_SESSION_ARG(Int, protocol),
    ZR_SESSION_ARG(Int, subtype), ZR_SESSION_ARG(U32, session.policy_id), ZR_SESSION_ARG(Int, session.action),
    kSkip, kSkip, kSkip, kSkip, ZR_SESSION_ARG(Text, session.vr_name), ZR_SESSION_END_TAIL,
};

// IPv4 session start and deny with the user.
constexpr ArgStep kIpv4StartUserSteps[] = {
    kSrcValue, ZR_SESSION_USER, ZR_SESSION_ARG(Int, src_port), ZR_SESSION_ARG(Text, session.src_label),
    kDstValue, ZR_SESSION_ARG(Int, dst_port), ZR_SESSION_ARG(Text, session.dst_label),
    ZR_SESSION_ARG(Int, protocol), ZR_SESSION_ARG(Int, subtype), ZR_SESSION_ARG(U32, session.policy_id),
    ZR_SESSION_ARG(Int, session.action), ZR_SESSION_ARG(Text, session.vr_name),
    ZR_SESSION_ARG(Text, session.src_zone), ZR_SESSION_ARG(Text, session.dst_zone),
    ZR_SESSION_ARG(Int, session.policy_type), ZR_SESSION_ARG(Text, session.rule_name),
    ZR_SESSION_ARG(Int, session.app_id),
};

// ACL-profile verdict, IPv6.
constexpr ArgStep kAclProfileSteps[] = {
    kSrcText, kDstText, ZR_SESSION_ARG(Int, src_port), ZR_SESSION_ARG(Int, dst_port),
    ZR_SESSION_ARG(Int, protocol), ZR_SESSION_ARG(Int, subtype), ZR_SESSION_ARG(Text, session.acl_profile),
    ZR_SESSION_ARG(Int, session.acl_sequence), ZR_SESSION_ARG(Int, session.action),
};

#undef ZR_SESSION_USER
#undef ZR_SESSION_END_TAIL
#undef ZR_SESSION_ARG

using enum SessionAddressForm;
// A layout holds spans over the step arrays, not copies, so the arrays need static storage. The
// same goes for the layouts themselves: the rows point to them, and kWalks uses those pointers as
// template arguments. The boolean is captures_icmp_type.
constexpr SessionLayout kIpv6Start{"IPv6 session start and deny", Ipv6Text, true, kIpv6StartSteps, kIpv6StartTail};
// With an empty tail, a layout cannot serve a row whose with_tail is true; rows_are_sound rejects
// that combination at compile time.
constexpr SessionLayout kTextEnd{"session end, addresses as text", TextBySource, true, kTextEndSteps, {}};
constexpr SessionLayout kTextEndZoned{"session end with zones and rule, addresses as text", TextBySource, true,
                                      kTextEndZonedSteps, {}};
constexpr SessionLayout kIpv6StartZoned{"IPv6 session start and deny with zones and rule", Ipv6Text, true,
                                        kIpv6StartZonedSteps, kDstHostTail};
// The user arguments sit between the source address and the source port, which is why this layout
// cannot share its steps with kTextEndZoned although the rest runs in the same order.
constexpr SessionLayout kIpv4EndUser{"IPv4 session end with the user", Ipv4Value, true, kIpv4EndUserSteps, {}};
constexpr SessionLayout kIpv4StartUser{"IPv4 session start and deny with the user", Ipv4Value, true,
                                       kIpv4StartUserSteps, kDstHostTail};
// The ICMP type is not captured for ACL-profile verdicts.
constexpr SessionLayout kAclProfile{"ACL-profile verdict", Ipv6Text, false, kAclProfileSteps, {}};

// Text kinds.
constexpr SessionTextKind kStandardText{SessionForm::Standard, true, false};
// The two flags are the user clause, then the long-lifetime prefix. Both count only while the id
// is rendered in the form named first.
constexpr SessionTextKind kStandardLongText{SessionForm::Standard, true, true};
// The kinds without a user clause go with the two zoned text layouts, which read no user
// arguments. The flag is needed beside the IPv6 test in render_session_text: kTextEndZoned can
// carry IPv4 texts, and for those the source family alone would let the clause through.
constexpr SessionTextKind kStandardNoUserText{SessionForm::Standard, false, false};
constexpr SessionTextKind kStandardNoUserLongText{SessionForm::Standard, false, true};
constexpr SessionTextKind kZtnaText{SessionForm::Ztna, true, false};
constexpr SessionTextKind kZtnaLongText{SessionForm::Ztna, true, true};
constexpr SessionTextKind kZtnaNoUserText{SessionForm::Ztna, false, false};
constexpr SessionTextKind kZtnaNoUserLongText{SessionForm::Ztna, false, true};

// Short names of the reformatter bits for the rows.
constexpr uint32_t kQuiet = kSessionDefaultRegistered;
// A row has this bit or kQuiet, not both: kQuiet registers the default reformatter for an id
// without having it render the id.
constexpr uint32_t kDefault = kSessionDefaultForm;
constexpr uint32_t kS5000 = kSessionSgcc5000Form;
// Two bits serve the one S6000 reformatter, because the bit set in a row also tells how the body
// ends. Its entry in kSessionReformatters therefore lists both.
constexpr uint32_t kS6000End0 = kSessionSgcc6000Form0;
constexpr uint32_t kS6000End1 = kSessionSgcc6000Form1;
// A row with this bit also needs a nonzero id in the last column, and a row without it needs 0
// there.
constexpr uint32_t kPartner = kSessionPartnerForm;
constexpr uint32_t kZtna = kSessionZtnaForm;

// clang-format off
constexpr SessionLogId kSessionLogIds[] = {
    // log id            layout            tail   text kind                reformatters                               partner id
    {one_id(0x4424360b), &kIpv6Start,      false, kStandardText,           kQuiet,                                    0},
    {one_id(0x4424360c), &kIpv6Start,      true,  kStandardText,           kQuiet,                                    0},
    {one_id(0x44243613), &kIpv6Start,      false, kStandardText,           kQuiet,                                    0},
    {one_id(0x44243618), &kTextEnd,        false, kStandardText,           kQuiet,                                    0},
    {one_id(0x44243619), &kIpv6Start,      false, kStandardText,           kQuiet,                                    0},
    {one_id(0x44243625), &kTextEnd,        false, kStandardText,           kQuiet,                                    0},
    {one_id(0x44243627), &kTextEnd,        false, kStandardText,           kQuiet,                                    0},
    {one_id(0x44243633), &kTextEndZoned,   false, kStandardNoUserLongText, kDefault | kPartner,                       0x44243648},
    {one_id(0x44243634), &kIpv6StartZoned, true,  kStandardNoUserText,     kDefault | kS6000End1 | kPartner,          0x4424364a},
    {one_id(0x44243635), &kIpv6StartZoned, false, kStandardNoUserText,     kDefault | kPartner,                       0x4424364c},
    {one_id(0x44243636), &kIpv6StartZoned, true,  kStandardNoUserText,     kDefault | kS5000 | kS6000End0 | kPartner, 0x4424364e},
    {one_id(0x44243637), &kTextEndZoned,   false, kStandardNoUserText,     kDefault | kPartner,                       0x44243650},
    {one_id(0x4424363d), &kIpv4EndUser,    false, kStandardLongText,       kDefault | kPartner,                       0x44243647},
    {one_id(0x4424363e), &kIpv4StartUser,  true,  kStandardText,           kDefault | kS6000End1 | kPartner,          0x44243649},
    {one_id(0x4424363f), &kIpv4StartUser,  false, kStandardText,           kDefault | kPartner,                       0x4424364b},
    {one_id(0x44243640), &kIpv4StartUser,  true,  kStandardText,           kDefault | kS5000 | kS6000End0 | kPartner, 0x4424364d},
    {one_id(0x44243641), &kIpv4EndUser,    false, kStandardText,           kDefault | kPartner,                       0x4424364f},
    {one_id(0x44243646), &kAclProfile,     false, kStandardText,           kDefault,                                  0},
    {one_id(0x44243657), &kIpv4EndUser,    false, kZtnaText,               kZtna,                                     0},
    {one_id(0x44243658), &kTextEndZoned,   false, kZtnaNoUserText,         kZtna,                                     0},
    {one_id(0x44243659), &kIpv4EndUser,    false, kZtnaLongText,           kZtna,                                     0},
    {one_id(0x4424365a), &kTextEndZoned,   false, kZtnaNoUserLongText,     kZtna,                                     0},
    {one_id(0x4424365b), &kIpv4StartUser,  false, kZtnaText,               kZtna,                                     0},
    {one_id(0x4424365c), &kIpv6StartZoned, false, kZtnaNoUserText,         kZtna,                                     0},
    {one_id(0x4424365d), &kIpv4StartUser,  false, kZtnaText,               kZtna,                                     0},
    {one_id(0x4424365e), &kIpv6StartZoned, false, kZtnaNoUserText,         kZtna,                                     0},
    {one_id(0x4424365f), &kIpv4StartUser,  false, kZtnaText,               kZtna,                                     0},
    {one_id(0x44243660), &kIpv6StartZoned, false, kZtnaNoUserText,         kZtna,                                     0},
};
// clang-format on

constexpr Reformatter kSessionReformatters[] = {
    ZR_REFORMATTER(zr_syslog_traffic_session_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT,
                   kSessionDefaultForm | kSessionDefaultRegistered, kSessionDefaultRegistered),
    ZR_REFORMATTER(zr_syslog_sgcc6000_traffic_session_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S6000,
                   kSessionSgcc6000Form0 | kSessionSgcc6000Form1),
    ZR_REFORMATTER(zr_syslog_sgcc5000_traffic_session_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000,
                   kSessionSgcc5000Form),
    ZR_REFORMATTER(zr_syslog_ztna_traffic_session_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_ZTNA, kSessionZtnaForm),
    ZR_REFORMATTER(zr_syslog_traffic_session_log_reformat_for_orlan, ZR_DEST_KV, ZR_FORMAT_DEFAULT, kSessionPartnerForm),
};

// ---- the checks ----

constexpr std::span<const SessionLogId> kRows{kSessionLogIds};

// Runs in the compiler and tests what the types cannot express about the rows. A false result
// stops the build at the static_assert below without telling which row or rule failed, so add or
// change rows in small steps.
constexpr bool rows_are_sound()
{
    for (const SessionLogId &r : kRows) {
        // The mask keeps the upper 24 bits: 0x4424360b gives 0x44243600 and passes, while
        // 0x44243700 would fail. Equal first and last hold each row to a single id, which lets
        // session_family_reference take ids.first as the id of the row.
        if ((r.ids.first & 0xffffff00u) != 0x44243600u || r.ids.first != r.ids.last) return false;
        // The steps are checked against the size of the record that the walkers fill. The tail is
        // checked too when the row itself does not read it.
        if (!steps_fit(r.layout->steps, kTrafficRecordSize) || !steps_fit(r.layout->tail, kTrafficRecordSize))
            return false;
        // Catches a row that asks for a tail its layout does not have, for example kTextEnd with
        // true in the third column.
        if (r.with_tail && r.layout->tail.empty()) return false;
        // A printed partner id exactly for the ids of the partner form.
        if (((r.renders & kSessionPartnerForm) != 0) != (r.partner_log_id != 0)) return false;
        // The default reformatter either renders an id or only holds its registration.
        if ((r.renders & kSessionDefaultForm) && (r.renders & kSessionDefaultRegistered)) return false;
        // The ZTNA reformatter renders the ids of the ZTNA form, and only those.
        if (((r.renders & kSessionZtnaForm) != 0) != (r.text.form == SessionForm::Ztna)) return false;
    }
    // Rows must stay in ascending order of id, so a new one goes in at its numeric place and not
    // at the end. The ACL-profile id is also tied to its layout by address, as text_description
    // recognizes that row by the same pointer.
    return rows_ascending(kRows) && find_row(kRows, kAclProfileLogId) != nullptr &&
           find_row(kRows, kAclProfileLogId)->layout == &kAclProfile;
}
static_assert(rows_are_sound());

// The walker of each row, in the rows' order; rows of one layout and tail share theirs.
constexpr auto kWalks = []<size_t... I>(std::index_sequence<I...>) {
    // Expands to one pointer per row, with the layout's address and the tail flag as template
    // arguments. The 28 entries refer to 10 different combinations: three layouts occur both with
    // and without their tail, and the other four only without it.
    return std::array<SessionWalk, sizeof...(I)>{
        &walk_session_layout<kSessionLogIds[I].layout, kSessionLogIds[I].with_tail>...};
}(std::make_index_sequence<std::size(kSessionLogIds)>{});

// The lists from here on repeat by hand what the rows already say. That is their purpose: a slip
// in a row's bits then disagrees with a list and stops the build. A deliberate change has to be
// made in both places.
constexpr uint32_t kFormatIds[] = {
    0x4424360b, 0x4424360c, 0x44243613, 0x44243618, 0x44243619, 0x44243625, 0x44243627, 0x44243633, 0x44243634,
    0x44243635, 0x44243636, 0x44243637, 0x4424363d, 0x4424363e, 0x4424363f, 0x44243640, 0x44243641, 0x44243646,
    0x44243657, 0x44243658, 0x44243659, 0x4424365a, 0x4424365b, 0x4424365c, 0x4424365d, 0x4424365e, 0x4424365f,
    0x44243660,
};
// These are the 7 ids marked kQuiet and the 11 marked kDefault. The ZTNA ids are absent, as no
// default bit is set in their rows.
constexpr uint32_t kDefaultRegisteredIds[] = {
    0x4424360b, 0x4424360c, 0x44243613, 0x44243618, 0x44243619, 0x44243625, 0x44243627, 0x44243633, 0x44243634,
    0x44243635, 0x44243636, 0x44243637, 0x4424363d, 0x4424363e, 0x4424363f, 0x44243640, 0x44243641, 0x44243646,
};
constexpr uint32_t kDefaultRenderedIds[] = {
    0x44243633, 0x44243634, 0x44243635, 0x44243636, 0x44243637, 0x4424363d,
    0x4424363e, 0x4424363f, 0x44243640, 0x44243641, 0x44243646,
};
// The order here differs from that of the rows, so ids_are compares which ids are present and not
// their sequence.
constexpr uint32_t kSgcc6000Ids[] = {0x4424363e, 0x44243640, 0x44243634, 0x44243636};
// Both ids also carry the S5000 bit, so this list and kSgcc5000Ids hold the same two ids, while
// the checks test them against different bits.
constexpr uint32_t kSgcc6000EndingIn0Ids[] = {0x44243636, 0x44243640};
constexpr uint32_t kSgcc5000Ids[] = {0x44243640, 0x44243636};
constexpr uint32_t kZtnaIds[] = {0x44243657, 0x44243658, 0x44243659, 0x4424365a, 0x4424365b,
                                 0x4424365c, 0x4424365d, 0x4424365e, 0x4424365f, 0x44243660};
// These are the ids the default reformatter renders, less the ACL-profile verdict 0x44243646: 11 -
// 1 = 10.
constexpr uint32_t kPartnerIds[] = {0x44243636, 0x44243634, 0x44243635, 0x44243637, 0x44243633,
                                    0x44243640, 0x4424363e, 0x4424363f, 0x44243641, 0x4424363d};

// A mask of 0 selects all rows, whatever their bits.
static_assert(ids_are(kRows, 0, kFormatIds), "the format callback registers the 28 session ids");
// A row counts when it has either of the two bits. That is how the quiet ids and the rendered ids
// come together here, while the next check takes the rendered ones alone.
static_assert(ids_are(kRows, kSessionDefaultForm | kSessionDefaultRegistered, kDefaultRegisteredIds),
              "the default reformatter is registered for these 18 ids");
static_assert(ids_are(kRows, kSessionDefaultForm, kDefaultRenderedIds), "and renders these 11 of them");
static_assert(ids_are(kRows, kSessionSgcc6000Form0 | kSessionSgcc6000Form1, kSgcc6000Ids));
// Taken with the check above, this leaves 0x44243634 and 0x4424363e as the ids whose S6000 body
// ends in "|*1".
static_assert(ids_are(kRows, kSessionSgcc6000Form0, kSgcc6000EndingIn0Ids));
static_assert(ids_are(kRows, kSessionSgcc5000Form, kSgcc5000Ids));
static_assert(ids_are(kRows, kSessionZtnaForm, kZtnaIds));
static_assert(ids_are(kRows, kSessionPartnerForm, kPartnerIds));

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and its
// elements can be handed to session_walk.
std::span<const SessionLogId> session_log_ids() { return kSessionLogIds; }
// The first entry names both default bits and then the registered-only bit by itself, so the quiet
// ids are part of its registration but remain distinguishable from those it renders.
std::span<const Reformatter> session_reformatters() { return kSessionReformatters; }

// The result points into the table, not to a copy, and so meets the precondition of session_walk.
// Test it for null before passing it on.
const SessionLogId *find_session_log_id(uint32_t log_id) { return find_row(kRows, log_id); }

// The row's position is computed from its address, so row must be an element of this table, as
// found by find_session_log_id or through session_log_ids. A copied SessionLogId would give an
// index unrelated to kWalks. For 0x4424360c, the second row, the difference is 1 and kWalks[1] is
// the walker with the tail.
SessionWalk session_walk(const SessionLogId &row) { return kWalks[static_cast<size_t>(&row - kRows.data())]; }

bool session_rendered_by(uint32_t log_id, uint32_t bits) { return rendered_by(kRows, log_id, bits); }

// ---- the log id reference ----

namespace {

std::string hex_id(uint32_t log_id)
{
    // "0x" and eight digits take 10 characters, 11 with the terminator, so any 32-bit id fits.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", log_id);
    return text;
}

std::string_view address_note(SessionAddressForm form)
{
    // There is no default case, so that a compiler can warn when a new address form has no note.
    // The return after the switch covers a value outside the enumerators.
    switch (form) {
    case SessionAddressForm::Ipv6Text: return "IPv6 text";
    case SessionAddressForm::Ipv4Value: return "IPv4 address, host byte order";
    case SessionAddressForm::TextBySource: return "IPv4 or IPv6 text; a '.' in the source text makes both IPv4";
    }
    return "";
}

// Describes the id as rendered in its own form. For 0x44243633 the parts join to: session text; no
// user clause; end texts start "LONG LIFETIME SESSION: ".
std::string text_description(const SessionLogId &id)
{
    std::string t = id.text.form == SessionForm::Ztna ? "ZTNA session text" : "session text";
    t += id.text.user_clause ? "; user clause unless the source is IPv6" : "; no user clause";
    // The quoted prefix is a separate copy of ZR_LONG_SESSION in session_text.cpp. Nothing ties
    // the two together, so change them together.
    if (id.text.long_lifetime) t += "; end texts start \"LONG LIFETIME SESSION: \"";
    // The numbers 8 and 9 are the positions of the two acl profile entries in kActionText.
    if (id.layout == &kAclProfile) t += "; ACL-profile text for actions 8 and 9";
    return t;
}

// Appends to out and clears nothing, so calling it for the steps and then for the tail lists the
// arguments in the order they are passed.
void add_arguments(std::span<const ArgStep> steps, SessionAddressForm form, ReferenceLogId &out)
{
    for (const ArgStep &s : steps) {
        ReferenceArgument a = reference_argument(s);
        // Only the address steps depend on the layout's address form; the other steps keep
        // whatever note reference_argument gave them.
        if (s.kind == ArgKind::TakeText || s.kind == ArgKind::TakeU32) a.note = address_note(form);
        out.arguments.push_back(std::move(a));
    }
}

}  // namespace

// Builds the reference from the rows and steps that also drive the reading, so a changed layout
// shows up here without a second edit. The sentences written out as literals are the exception.
ReferenceFamily session_family_reference()
{
    // The record size in this sentence is plain text and is not computed from kTrafficRecordSize.
    ReferenceFamily f{"Traffic session logs", "zr_syslog_traffic_session_log_format",
                      "The arguments, in this order, fill the 1192-byte traffic log header; the message text is "
                      "rendered from it (the format string is not read). Policy type 2 selects the ZTNA text.",
                      {}};
    for (const SessionLogId &id : kRows) {
        ReferenceLogId r;
        r.log_id = id.ids.first;
        r.arguments_title = std::string(id.layout->title);
        add_arguments(id.layout->steps, id.layout->addresses, r);
        if (id.with_tail) {
            // The first tail field is joined with ", then " and later ones with ", ". The title
            // for 0x4424360c thus reads "IPv6 session start and deny, then ", followed by its two
            // tail fields with a comma between them.
            const char *sep = ", then ";
            for (const ArgStep &s : id.layout->tail) {
                r.arguments_title += sep + reference_argument(s).field;
                sep = ", ";
            }
            add_arguments(id.layout->tail, id.layout->addresses, r);
        }
        r.text = text_description(id);
        // The lambda supplies the remark printed beside a reformatter. Its return type is deduced,
        // so every return has to yield std::string, which is why the literals are wrapped.
        r.renderers = reference_renderers(id.renders, kSessionReformatters, [&id](const Reformatter &x) {
            if (x.rows & kSessionPartnerForm) return "prints log id " + hex_id(id.partner_log_id);
            // The S6000 entry has both ending bits in x.rows, so the row's own bits must be part
            // of the test. For 0x44243634, x.rows is 16 | 32 = 48 and id.renders is 1 | 32 | 64 =
            // 97. Their common bits are 32, so this test fails and the next one reports "|*1".
            if (x.rows & id.renders & kSessionSgcc6000Form0) return std::string("body ends \"|*0\"");
            if (x.rows & id.renders & kSessionSgcc6000Form1) return std::string("body ends \"|*1\"");
            return std::string();
        });
        f.log_ids.push_back(std::move(r));
    }
    return f;
}

}  // namespace zr
