// The NAT family's table.
//
// Each layout lists the arguments of one format callback in the order in
// which the daemons pass them, with the record member each one lands in; the
// address arguments are IPv4 values or IPv6 texts by the layout's kinds. The
// rows name, for every NAT log id, its format callback, its layout and its
// reformatter; the checks at the end hold the table to the lists of ids each
// registration must come out with.
#include "syslog/format/traffic/nat_table.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "syslog/format/log_id_reference.hpp"
#include "syslog/format/traffic/nat_walk.hpp"
#include "zr_syslog_traffic_nat.h"

namespace zr {
namespace {

// Fixes the record type once, so the layouts below give just a kind and a TrafficRecord member. It
// is undefined again after the last step list, so a new list has to go above the undef lines.
#define ZR_NAT_ARG(kind, member) ZR_ARG(TrafficRecord, kind, member)

using enum NatAddressKind;

// ZR_NAT_ADDRESS builds both candidate steps for the same member and this picks one at compile
// time. That lets one step function serve every mix of address kinds, with the position of each
// argument unchanged.
constexpr ArgStep address_step(NatAddressKind kind, ArgStep ipv4, ArgStep ipv6)
{
    return kind == Ipv4 ? ipv4 : ipv6;
}
// An address argument of the given kind into a 16-byte address member.
#define ZR_NAT_ADDRESS(kind, member) \
    address_step(kind, ZR_NAT_ARG(Ipv4Address, member), ZR_NAT_ARG(Ipv6Text, member))

// The user of a translated connection: server, name, host.
#define ZR_NAT_USER ZR_NAT_ARG(Text, a3server), ZR_NAT_ARG(Text, a3user), ZR_NAT_ARG(Text, host)

// The size is the argument count: four interface and zone texts, the source address, three user
// texts, the destination address, two ports, protocol, vr_name, subtype, then translated address,
// translated port and rule, 17 in all. An extra initializer fails to compile, but too few need
// not, so change the number together with the list.
constexpr std::array<ArgStep, 17> source_nat_steps(NatAddressKind ends, NatAddressKind translated)
{
    return {
        ZR_NAT_ARG(Text, nat.in_if),       ZR_NAT_ARG(Text, nat.out_if),     ZR_NAT_ARG(Text, nat.src_zone),
        ZR_NAT_ARG(Text, nat.dst_zone),    ZR_NAT_ADDRESS(ends, src_addr),   ZR_NAT_USER,
        ZR_NAT_ADDRESS(ends, dst_addr),    ZR_NAT_ARG(Int, src_port),        ZR_NAT_ARG(Int, dst_port),
        ZR_NAT_ARG(Int, protocol),         ZR_NAT_ARG(Text, nat.vr_name),    ZR_NAT_ARG(Int, subtype),
        ZR_NAT_ADDRESS(translated, nat.trans_addr), ZR_NAT_ARG(Int, nat.trans_port), ZR_NAT_ARG(Int, nat.rule_id),
    };
}

// Destination NAT up to the translated port: shared by both destination forms.
#define ZR_DNAT_STEPS(ends, translated)                                                                      \
    ZR_NAT_ARG(Text, nat.in_if), ZR_NAT_ARG(Text, nat.src_zone), ZR_NAT_ADDRESS(ends, src_addr), ZR_NAT_USER, \
        ZR_NAT_ADDRESS(ends, dst_addr), ZR_NAT_ARG(Int, src_port), ZR_NAT_ARG(Int, dst_port),               \
        ZR_NAT_ARG(Int, protocol), ZR_NAT_ARG(Text, nat.vr_name), ZR_NAT_ARG(Int, subtype),                 \
        ZR_NAT_ADDRESS(translated, nat.trans_addr), ZR_NAT_ARG(Int, nat.trans_port)

// The shared macro supplies 14 steps and the rule id makes 15. Compared with source NAT, out_if
// and dst_zone are absent, so the two lists cannot stand in for each other.
constexpr std::array<ArgStep, 15> destination_nat_steps(NatAddressKind ends, NatAddressKind translated)
{
    return {ZR_DNAT_STEPS(ends, translated), ZR_NAT_ARG(Int, nat.rule_id)};
}

// The same 14 shared steps, then the source-translation address and port, and only then the rule
// id: 17 steps. The rule id stays last, which is why it is kept out of the shared macro.
constexpr std::array<ArgStep, 17> source_trans_steps(NatAddressKind ends, NatAddressKind translated,
                                                     NatAddressKind source_trans)
{
    return {ZR_DNAT_STEPS(ends, translated), ZR_NAT_ADDRESS(source_trans, nat.st_addr),
            ZR_NAT_ARG(Int, nat.st_port), ZR_NAT_ARG(Int, nat.rule_id)};
}

// Kept apart from the main steps so that the IPv4 forms can reuse the same step functions as the
// others. It stands for one more argument after the rule id.
constexpr ArgStep kUserMacTail[] = {ZR_NAT_ARG(Text, nat.user_mac)};

// The order here is protocol first and the destination last, with the translated port directly
// after the source port. No subtype is among the arguments, nor any interface, zone, user or rule.
// The address kinds are fixed, since this list serves a single callback.
constexpr ArgStep kDsLiteSteps[] = {
    ZR_NAT_ARG(Int, protocol),          ZR_NAT_ADDRESS(Ipv4, src_addr),      ZR_NAT_ADDRESS(Ipv6, ds_lite.tunnel_addr),
    ZR_NAT_ARG(U32, ds_lite.ds_trans_addr), ZR_NAT_ARG(Int, src_port),   ZR_NAT_ARG(Int, ds_lite.ds_trans_port),
    ZR_NAT_ADDRESS(Ipv4, dst_addr),     ZR_NAT_ARG(Int, dst_port),
};

#undef ZR_DNAT_STEPS
#undef ZR_NAT_USER
#undef ZR_NAT_ADDRESS
#undef ZR_NAT_ARG

// These arrays need static storage: each NatLayout below holds only a span into one of them, so a
// step list built in place as a temporary would leave the span dangling.
constexpr auto kSnatV4 = source_nat_steps(Ipv4, Ipv4);
constexpr auto kSnatV6 = source_nat_steps(Ipv6, Ipv6);
// The first kind covers source and destination, the second the translated address. Here arguments
// 5 and 9 are read as host-order numbers and argument 15 as an IPv6 text.
constexpr auto kSnat4to6 = source_nat_steps(Ipv4, Ipv6);
constexpr auto kSnat6to4 = source_nat_steps(Ipv6, Ipv4);
constexpr auto kDnatV4 = destination_nat_steps(Ipv4, Ipv4);
constexpr auto kDnatV6 = destination_nat_steps(Ipv6, Ipv6);
constexpr auto kDnat4to6 = destination_nat_steps(Ipv4, Ipv6);
constexpr auto kDnat6to4 = destination_nat_steps(Ipv6, Ipv4);
constexpr auto kSourceTransV4 = source_trans_steps(Ipv4, Ipv4, Ipv4);
// In all four source-translating layouts the third kind equals the second: the source-translation
// address is of the family translated to, not that of the original ends.
constexpr auto kSourceTrans4to6 = source_trans_steps(Ipv4, Ipv6, Ipv6);
constexpr auto kSourceTrans6to4 = source_trans_steps(Ipv6, Ipv4, Ipv4);
constexpr auto kSourceTransV6 = source_trans_steps(Ipv6, Ipv6, Ipv6);

using enum NatForm;
// clang-format off
constexpr NatLayout kSnatExpand{"source NAT, IPv4, then user_mac", SourceExpand, Ipv4, Ipv4, Ipv4, kSnatV4, kUserMacTail};
// The third kind is Ipv4 in the plain source and destination layouts only because the field needs
// a value; their step lists have no source-translation address. The empty braces mean no tail.
constexpr NatLayout kSnatIpv6{"source NAT, IPv6", Source, Ipv6, Ipv6, Ipv4, kSnatV6, {}};
constexpr NatLayout kSnat4to6Layout{"source NAT, IPv4 translated to IPv6", Source, Ipv4, Ipv6, Ipv4, kSnat4to6, {}};
constexpr NatLayout kSnat6to4Layout{"source NAT, IPv6 translated to IPv4", Source, Ipv6, Ipv4, Ipv4, kSnat6to4, {}};
constexpr NatLayout kDnatExpand{"destination NAT, IPv4, then user_mac", DestinationExpand, Ipv4, Ipv4, Ipv4, kDnatV4, kUserMacTail};
constexpr NatLayout kDnatIpv6{"destination NAT, IPv6", Destination, Ipv6, Ipv6, Ipv4, kDnatV6, {}};
constexpr NatLayout kDnat4to6Layout{"destination NAT, IPv4 translated to IPv6", Destination, Ipv4, Ipv6, Ipv4, kDnat4to6, {}};
constexpr NatLayout kDnat6to4Layout{"destination NAT, IPv6 translated to IPv4", Destination, Ipv6, Ipv4, Ipv4, kDnat6to4, {}};
// This layout has a tail although its form is not one of the Expand forms; layout_is_sound
// recognises it by its two IPv4 kinds. The MAC is an argument here, yet render_nat_form_text
// leaves it out of the text for SourceTranslating.
constexpr NatLayout kSourceTransExpand{"destination NAT with source translation, IPv4, then user_mac", SourceTranslating, Ipv4, Ipv4, Ipv4, kSourceTransV4, kUserMacTail};
constexpr NatLayout kSourceTrans4to6Layout{"destination NAT with source translation, IPv4 translated to IPv6", SourceTranslating, Ipv4, Ipv6, Ipv6, kSourceTrans4to6, {}};
constexpr NatLayout kSourceTrans6to4Layout{"destination NAT with source translation, IPv6 translated to IPv4", SourceTranslating, Ipv6, Ipv4, Ipv4, kSourceTrans6to4, {}};
constexpr NatLayout kSourceTransV6Layout{"destination NAT with source translation, IPv6", SourceTranslating, Ipv6, Ipv6, Ipv6, kSourceTransV6, {}};
// The kinds describe the ends and the translated address only. The IPv6 tunnel address shows up in
// the step list alone, and in the note nat_family_reference adds.
constexpr NatLayout kDsLite{"DS-Lite session start", DsLite, Ipv4, Ipv4, Ipv4, kDsLiteSteps, {}};

// Expands to two initializers, the function and its spelled name, so the format and format_name of
// a row cannot drift apart.
#define ZR_NAT_FORMAT(callback) callback, #callback

// Rows must stay in ascending id order, though gaps are fine: 0x46083634 is followed by
// 0x4608363e. A new row also needs its id in kFormatIds, a reformatter bit of its own and a
// reformatter_serves check, or the build stops or the row goes partly unchecked.
constexpr NatLogId kNatLogIds[] = {
    {one_id(0x4608362b), ZR_NAT_FORMAT(zr_syslog_traffic_nat_ds_lite_log_format),                   &kDsLite,                kNatDsLiteForm},
    {one_id(0x4608362d), ZR_NAT_FORMAT(zr_syslog_traffic_snat_ipv6_log_format),                     &kSnatIpv6,              kNatSnatIpv6Form},
    {one_id(0x4608362e), ZR_NAT_FORMAT(zr_syslog_traffic_dnat_ipv6_log_format),                     &kDnatIpv6,              kNatDnatIpv6Form},
    {one_id(0x4608362f), ZR_NAT_FORMAT(zr_syslog_traffic_snat_expand_log_format),                   &kSnatExpand,            kNatSnatExpandForm},
    {one_id(0x46083630), ZR_NAT_FORMAT(zr_syslog_traffic_dnat_expand_log_format),                   &kDnatExpand,            kNatDnatExpandForm},
    {one_id(0x46083631), ZR_NAT_FORMAT(zr_syslog_traffic_snat_4to6_log_format),                     &kSnat4to6Layout,        kNatSnat4to6Form},
    {one_id(0x46083632), ZR_NAT_FORMAT(zr_syslog_traffic_dnat_4to6_log_format),                     &kDnat4to6Layout,        kNatDnat4to6Form},
    {one_id(0x46083633), ZR_NAT_FORMAT(zr_syslog_traffic_snat_6to4_log_format),                     &kSnat6to4Layout,        kNatSnat6to4Form},
    {one_id(0x46083634), ZR_NAT_FORMAT(zr_syslog_traffic_dnat_6to4_log_format),                     &kDnat6to4Layout,        kNatDnat6to4Form},
    {one_id(0x4608363e), ZR_NAT_FORMAT(zr_syslog_traffic_dnat_source_trans_expand_log_format),      &kSourceTransExpand,     kNatSourceTransExpandForm},
    {one_id(0x4608363f), ZR_NAT_FORMAT(zr_syslog_traffic_dnat_source_trans_4to6_log_format),        &kSourceTrans4to6Layout, kNatSourceTrans4to6Form},
    {one_id(0x46083640), ZR_NAT_FORMAT(zr_syslog_traffic_dnat_source_trans_6to4_log_format),        &kSourceTrans6to4Layout, kNatSourceTrans6to4Form},
    {one_id(0x46083641), ZR_NAT_FORMAT(zr_syslog_traffic_dnat_source_trans_v6_log_format),          &kSourceTransV6Layout,   kNatSourceTransIpv6Form},
};
#undef ZR_NAT_FORMAT

// In the order of registration.
constexpr Reformatter kNatReformatters[] = {
    ZR_REFORMATTER(zr_syslog_traffic_snat_expand_log_reformat,               ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatSnatExpandForm),
    ZR_REFORMATTER(zr_syslog_traffic_snat_ipv6_log_reformat,                 ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatSnatIpv6Form),
    ZR_REFORMATTER(zr_syslog_traffic_snat_4to6_log_reformat,                 ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatSnat4to6Form),
    ZR_REFORMATTER(zr_syslog_traffic_snat_6to4_log_reformat,                 ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatSnat6to4Form),
    ZR_REFORMATTER(zr_syslog_traffic_dnat_expand_log_reformat,               ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatDnatExpandForm),
    ZR_REFORMATTER(zr_syslog_traffic_dnat_ipv6_log_reformat,                 ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatDnatIpv6Form),
    ZR_REFORMATTER(zr_syslog_traffic_dnat_4to6_log_reformat,                 ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatDnat4to6Form),
    ZR_REFORMATTER(zr_syslog_traffic_dnat_6to4_log_reformat,                 ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatDnat6to4Form),
    ZR_REFORMATTER(zr_syslog_traffic_dnat_source_trans_ipv6_log_reformat,    ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatSourceTransIpv6Form),
    ZR_REFORMATTER(zr_syslog_traffic_dnat_source_trans_expand_log_reformat,  ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatSourceTransExpandForm),
    ZR_REFORMATTER(zr_syslog_traffic_dnat_source_trans_4to6_log_reformat,    ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatSourceTrans4to6Form),
    ZR_REFORMATTER(zr_syslog_traffic_dnat_source_trans_6to4_log_reformat,    ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatSourceTrans6to4Form),
    ZR_REFORMATTER(zr_syslog_traffic_nat_ds_lite_log_reformat,               ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kNatDsLiteForm),
};
// clang-format on

// ---- the checks ----

constexpr std::span<const NatLogId> kRows{kNatLogIds};

// The tail must be present exactly when the form calls for it. For kSourceTransExpand both kinds
// are Ipv4, so expand is true and the one-step tail matches; for kSourceTrans4to6Layout the
// translated kind is Ipv6, so expand is false and the tail has to be empty.
constexpr bool layout_is_sound(const NatLayout &l)
{
    const bool expand = l.form == SourceExpand || l.form == DestinationExpand ||
                        (l.form == SourceTranslating && l.ends == Ipv4 && l.translated == Ipv4);
    // The IPv4-only forms carry the user's MAC; the others end before it.
    if (expand != !l.tail.empty()) return false;
    // Needed for the two Expand forms only, because their names alone set expand above. For
    // SourceTranslating the kinds were already part of that decision.
    if ((l.form == SourceExpand || l.form == DestinationExpand) && (l.ends != Ipv4 || l.translated != Ipv4))
        return false;
    return steps_fit(l.steps, kTrafficRecordSize) && steps_fit(l.tail, kTrafficRecordSize);
}

// Holds each row to one id within the family's range and to a single reformatter bit. The bit test
// clears the lowest set bit: 0x10 & 0x0f is 0 and passes, 0x11 & 0x10 is 0x10 and fails. Zero
// would pass that test too, hence the separate comparison.
constexpr bool rows_are_sound()
{
    for (const NatLogId &r : kRows) {
        // Module 6, submodule 2, log type 3.
        if ((r.ids.first & 0xfffff000u) != 0x46083000u || r.ids.first != r.ids.last) return false;
        // A null layout pointer cannot slip through: dereferencing it is not a constant
        // expression, so the static_assert below would fail to compile.
        if (!layout_is_sound(*r.layout)) return false;
        // Exactly one reformatter per id.
        if (r.renders == 0 || (r.renders & (r.renders - 1)) != 0) return false;
    }
    return rows_ascending(kRows);
}
static_assert(rows_are_sound());

// The walker of each row, in the rows' order.
constexpr auto kWalks = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<NatWalk, sizeof...(I)>{&walk_nat_layout<kNatLogIds[I].layout>...};
}(std::make_index_sequence<std::size(kNatLogIds)>{});

// Written out by hand rather than derived from the rows, so that a dropped or mistyped id in the
// table shows up as a mismatch. The list need not follow the table's ascending order.
constexpr uint32_t kFormatIds[] = {0x4608362f, 0x4608362d, 0x46083631, 0x46083633, 0x46083630, 0x4608362e, 0x46083632,
                                   0x46083634, 0x4608363e, 0x4608363f, 0x46083640, 0x46083641, 0x4608362b};
// The 0 in place of a reformatter bit takes in all rows, whereas reformatter_serves passes a bit
// to narrow the comparison to the rows that carry it.
static_assert(ids_are(kRows, 0, kFormatIds), "a format callback for each of the 13 NAT ids");

// Each reformatter renders the forms its name says, for its one id.
constexpr bool reformatter_serves(uint32_t bits, NatForm form, uint32_t log_id)
{
    const uint32_t listed[] = {log_id};
    const NatLogId *row = find_row(kRows, log_id);
    // The null test must come before the layout is read. For kNatSnatIpv6Form the only row with
    // that bit is 0x4608362d, and its layout has form Source, so the check holds; giving the bit
    // to a second row would break it.
    return ids_are(kRows, bits, listed) && row != nullptr && row->layout->form == form;
}
static_assert(reformatter_serves(kNatSnatExpandForm, SourceExpand, 0x4608362f));
static_assert(reformatter_serves(kNatSnatIpv6Form, Source, 0x4608362d));
static_assert(reformatter_serves(kNatSnat4to6Form, Source, 0x46083631));
static_assert(reformatter_serves(kNatSnat6to4Form, Source, 0x46083633));
static_assert(reformatter_serves(kNatDnatExpandForm, DestinationExpand, 0x46083630));
static_assert(reformatter_serves(kNatDnatIpv6Form, Destination, 0x4608362e));
static_assert(reformatter_serves(kNatDnat4to6Form, Destination, 0x46083632));
static_assert(reformatter_serves(kNatDnat6to4Form, Destination, 0x46083634));
// The bits do not follow the id order: the IPv6 form has the lowest bit of the four
// source-translating ones but the highest id.
static_assert(reformatter_serves(kNatSourceTransIpv6Form, SourceTranslating, 0x46083641));
static_assert(reformatter_serves(kNatSourceTransExpandForm, SourceTranslating, 0x4608363e));
static_assert(reformatter_serves(kNatSourceTrans4to6Form, SourceTranslating, 0x4608363f));
static_assert(reformatter_serves(kNatSourceTrans6to4Form, SourceTranslating, 0x46083640));
static_assert(reformatter_serves(kNatDsLiteForm, DsLite, 0x4608362b));

}  // namespace

std::span<const NatLogId> nat_log_ids() { return kNatLogIds; }
std::span<const Reformatter> nat_reformatters() { return kNatReformatters; }

const NatLogId *find_nat_log_id(uint32_t log_id) { return find_row(kRows, log_id); }

// Scans the rows by their format member. Each row names a different callback, so at most one can
// match, and a null cb matches none.
const NatLogId *find_nat_log_id_by_callback(zr_log_format_cb cb)
{
    const auto row = std::ranges::find(kRows, cb, &NatLogId::format);
    // The end test has to precede the dereference. The pointer refers into the static table, so it
    // stays valid and the caller must not free it.
    return row == kRows.end() ? nullptr : &*row;
}

NatWalk nat_walk(const NatLogId &row) { return kWalks[static_cast<size_t>(&row - kRows.data())]; }

// ---- the log id reference ----

namespace {

std::string_view form_text(NatForm form)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a NatForm added without a description.
    switch (form) {
    case SourceExpand: return "source NAT text with the user's MAC";
    case Source: return "source NAT text";
    case DestinationExpand: return "destination NAT text with the user's MAC";
    case Destination: return "destination NAT text";
    // The wording on ports mirrors nat_text.cpp, where this form and DsLite print numbers whatever
    // the protocol. Change both together.
    case SourceTranslating: return "destination NAT text with \"source-trans-to\"; ports always as numbers";
    case DsLite: return "\"DS LITE session start\" text; ports always as numbers";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

}  // namespace

ReferenceFamily nat_family_reference()
{
    // The 1192 is literal text, not computed from kTrafficRecordSize, so a change of the record's
    // size has to be made here as well. The closing empty braces are the id list that the loop
    // fills.
    ReferenceFamily f{"Address translation logs", "",
                      "Each log id has a format callback of its own (named with its message text). The arguments, "
                      "in this order, fill the 1192-byte traffic log header; the message text is rendered from it "
                      "(the format string is not read). Source and destination NAT texts print ports as numbers for "
                      "ICMP, TCP, UDP and ICMPv6 and as \"-\" for other protocols.",
                      {}};
    for (const NatLogId &id : kRows) {
        // A fresh entry for each row, so the note set for DS-Lite does not carry over to another
        // id.
        ReferenceLogId r;
        // The first id is enough, as rows_are_sound has held every run to a single id.
        r.log_id = id.ids.first;
        r.arguments_title = std::string(id.layout->title);
        // Steps before tail keeps the order of the call: kSnatExpand lists 17 arguments and then
        // user_mac as the 18th, while kSnatIpv6 stops at 17.
        for (const auto steps : {id.layout->steps, id.layout->tail})
            for (const ArgStep &s : steps) r.arguments.push_back(reference_argument(s));
        // DS-Lite needs the note because its subtype is not an argument; the other layouts list
        // subtype among their steps.
        if (id.layout->form == DsLite) r.arguments_note = "The subtype is 7; the tunnel address is IPv6, the others IPv4.";
        r.text = "`" + std::string(id.format_name) + "`: " + std::string(form_text(id.layout->form));
        r.renderers = reference_renderers(id.renders, kNatReformatters);
        f.log_ids.push_back(std::move(r));
    }
    return f;
}

}  // namespace zr
