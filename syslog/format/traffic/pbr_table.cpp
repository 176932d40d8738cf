// The PBR family's table.
//
// Each layout lists the arguments in the order in which the routing daemon
// passes them, with the record member each one lands in; the addresses are
// taken aside and stored in the layout's family after the walk.
#include "syslog/format/traffic/pbr_table.hpp"

#include "syslog/format/log_id_reference.hpp"
#include "zr_syslog_traffic_pbr.h"

namespace zr {
namespace {

// Ties each PBR log id to an argument layout and to the reformatter bit that renders it, all as
// compile-time data. The format callback finds a row by id and walks its layout's steps into a
// zeroed record; the reformat path finds the same row and looks only at its `renders` bits. The
// static checks stop the build when a step does not fit the record, the rows lose their order or
// the set of ids changes. The reference builder at the end reads the same rows, so the documented
// arguments follow the layouts.
#define ZR_PBR_ARG(kind, member) ZR_ARG(TrafficRecord, kind, member)

// What both layouts carry after the ports and the protocol.
#define ZR_PBR_ROUTE                                                                                   \
    ZR_PBR_ARG(Int, subtype), ZR_PBR_ARG(Int, pbr.app_type), ZR_PBR_ARG(Text, pbr.in_interface),        \
        ZR_PBR_ARG(Text, pbr.vr_name), ZR_PBR_ARG(Text, pbr.pbr_policy), ZR_PBR_ARG(Int, pbr.pbr_id),   \
        ZR_PBR_ARG(Text, pbr.out_interface)

// The walk consumes a va_list, which carries no types, so a step that is missing, added or of the
// wrong kind misreads the arguments after it. The server comes before the user here, although the
// text prints user@server.
constexpr ArgStep kIpv4Steps[] = {
    ZR_TAKE(TakeU32, kPbrSrcSlot, "src_addr"),
    ZR_PBR_ARG(Text, a3server),
    ZR_PBR_ARG(Text, a3user),
    ZR_PBR_ARG(Text, host),
    ZR_TAKE(TakeU32, kPbrDstSlot, "dst_addr"),
    ZR_PBR_ARG(Int, src_port),
    ZR_PBR_ARG(Int, dst_port),
    ZR_PBR_ARG(Int, protocol),
    ZR_PBR_ROUTE,
    ZR_TAKE(TakeU32, kPbrNexthopSlot, "nexthop_addr"),
    ZR_PBR_ARG(Int, pbr.pbr_action),
};

// No user: the texts show "-" for user, server and host.
constexpr ArgStep kIpv6Steps[] = {
    ZR_TAKE(TakeText, kPbrSrcSlot, "src_addr"),
    ZR_TAKE(TakeText, kPbrDstSlot, "dst_addr"),
    ZR_PBR_ARG(Int, src_port),
    ZR_PBR_ARG(Int, dst_port),
    ZR_PBR_ARG(Int, protocol),
    ZR_PBR_ROUTE,
    ZR_TAKE(TakeText, kPbrNexthopSlot, "nexthop_addr"),
    ZR_PBR_ARG(Int, pbr.pbr_action),
};

#undef ZR_PBR_ROUTE
#undef ZR_PBR_ARG

// The family decides which member of the taken slots read_layout stores from: `u32` for IPv4,
// `text` for IPv6. It must therefore agree with the TakeU32 or TakeText kinds in the steps.
constexpr PbrLayout kIpv4{"IPv4 PBR session, with the user", kFamilyIpv4, kIpv4Steps};
constexpr PbrLayout kIpv6{"IPv6 PBR session", kFamilyIpv6, kIpv6Steps};

// Both ends of a run belong to it: the first row covers 0x44243629 and 0x4424362a.
constexpr PbrLogId kPbrLogIds[] = {
    {id_run(0x44243629, 0x4424362a), &kIpv4, kPbrDefaultForm},
    {id_run(0x4424362b, 0x4424362c), &kIpv6, kPbrDefaultForm},
};

constexpr Reformatter kPbrReformatters[] = {
    ZR_REFORMATTER(zr_syslog_traffic_pbr_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, kPbrDefaultForm),
};

// ---- the checks ----

constexpr std::span<const PbrLogId> kRows{kPbrLogIds};

constexpr bool rows_are_sound()
{
    for (const PbrLogId &r : kRows)
        if (!steps_fit(r.layout->steps, kTrafficRecordSize)) return false;
    return rows_ascending(kRows);
}
static_assert(rows_are_sound());

// Written out by hand rather than derived from the rows, so that widening a run by mistake breaks
// the build. A form of 0 in the first check selects the ids of all rows.
constexpr uint32_t kPbrIds[] = {0x44243629, 0x4424362a, 0x4424362b, 0x4424362c};
static_assert(ids_are(kRows, 0, kPbrIds), "the format callback registers the 4 PBR ids");
static_assert(ids_are(kRows, kPbrDefaultForm, kPbrIds), "and so does the reformatter");

}  // namespace

std::span<const PbrLogId> pbr_log_ids() { return kPbrLogIds; }
std::span<const Reformatter> pbr_reformatters() { return kPbrReformatters; }

const PbrLogId *find_pbr_log_id(uint32_t log_id) { return find_row(kRows, log_id); }

// ---- the log id reference ----

ReferenceFamily pbr_family_reference()
{
    ReferenceFamily f{"PBR logs", "zr_syslog_traffic_pbr_log_format",
                      "The arguments, in this order, fill the PBR view of the 1192-byte traffic log header; the "
                      "message text is rendered from it (the format string is not read). The subtype argument "
                      "must be 11, or the log has no text and is dropped.",
                      {}};
    // A run is expanded to one reference entry per id, so the two rows give four entries.
    for (const PbrLogId &row : kRows)
        for_each_id(row.ids, [&](uint32_t id) {
            ReferenceLogId r;
            r.log_id = id;
            r.arguments_title = std::string(row.layout->title);
            const bool ipv4 = row.layout->family == kFamilyIpv4;
            for (const ArgStep &s : row.layout->steps) {
                ReferenceArgument a = reference_argument(s);
                if (s.kind == ArgKind::TakeU32 || s.kind == ArgKind::TakeText)
                    a.note = ipv4 ? "IPv4 address, host byte order" : "IPv6 text";
                r.arguments.push_back(std::move(a));
            }
            r.text = ipv4 ? "PBR text" : "PBR text; user, server and host read \"-\"";
            r.renderers = reference_renderers(row.renders, kPbrReformatters);
            f.log_ids.push_back(std::move(r));
        });
    return f;
}

}  // namespace zr
