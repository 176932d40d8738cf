// PBR logs: the format callback that lifts the routing daemon's arguments into
// the PBR view by the id's layout and renders the PBR text behind it, and the
// log daemon's local text generator.
#include <cstring>

#include "syslog/format/address_member.hpp"
#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/pbr_table.hpp"
#include "syslog/format/traffic/pbr_text.hpp"
#include "syslog/format/traffic/traffic_format.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// Reads the arguments in the layout's order into rec (which the caller has
// zeroed) and stores the addresses in the layout's family.
void read_layout(const PbrLayout &layout, TrafficRecord &rec, va_list ap)
{
    PbrView &p = rec.pbr;
    rec.src_family = rec.dst_family = p.nexthop_family = layout.family;
    rec.subtype = ZR_TRAFFIC_SUBTYPE_PBR;  // the subtype argument replaces it

    va_list args;
    va_copy(args, ap);
    TakenArg taken[kMaxTakenArgs] = {};
    walk_arguments(layout.steps, reinterpret_cast<unsigned char *>(&rec), taken, args);
    va_end(args);

    if (layout.family == kFamilyIpv4) {
        store_ipv4_value(rec.src_addr, taken[kPbrSrcSlot].u32);
        store_ipv4_value(rec.dst_addr, taken[kPbrDstSlot].u32);
        store_ipv4_value(p.nexthop_addr, taken[kPbrNexthopSlot].u32);
    } else {
        store_ipv6_text(rec.src_addr, taken[kPbrSrcSlot].text);
        store_ipv6_text(rec.dst_addr, taken[kPbrDstSlot].text);
        store_ipv6_text(p.nexthop_addr, taken[kPbrNexthopSlot].text);
    }
}

// The local text: 0 for a record that is no PBR record. The protocol is named
// from the thread's current ICMP type (the dispatcher sets it from the record).
int local_pbr_text(const TrafficRecord &rec, char *buf, size_t size)
{
    const char *protocol_name = zr_syslog_get_prot_string(rec.protocol);
    buf[0] = '\0';
    if (rec.subtype != ZR_TRAFFIC_SUBTYPE_PBR) return 0;
    return render_pbr_text(rec, protocol_name, PbrForm::Local, buf, size);
}

int pbr_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, va_list ap)
{
    constexpr int kRecord = static_cast<int>(kTrafficRecordSize);
    if (buf == nullptr || private_len == nullptr || size <= kRecord) return -1;
    *private_len = kTrafficRecordSize;

    // Built aside and copied, so the caller's buffer needs no alignment.
    TrafficRecord rec;
    std::memset(&rec, 0, sizeof rec);
    if (const PbrLogId *id = find_pbr_log_id(log_id)) read_layout(*id->layout, rec, ap);
    return put_traffic_record_and_text(rec, buf, size,
                                       [&](char *text, size_t room) { return local_pbr_text(rec, text, room); });
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_traffic_pbr_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt,
                                     va_list ap)
{
    (void)fmt;  // the text comes from the record
    return zr::pbr_log_format(log_id, buf, size, private_len, ap);
}

int logd_traffic_pbr_get_log_msg_str(const traffic_log_hdr *rec, char *buf, int size)
{
    if (!zr::traffic_record_given(rec)) return -1;
    if (buf == nullptr || size <= 0) return -1;
    return zr::clamp_text(zr::local_pbr_text(*rec, buf, static_cast<size_t>(size)), size);
}
}
