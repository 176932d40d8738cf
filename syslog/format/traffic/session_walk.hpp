// The session layouts' walkers, generated per layout (and whether its tail is
// read) from the layout table: the arguments read into the record, then the
// addresses taken aside converted by the layout's form and the current ICMP
// type stored where the layout captures it.
#pragma once

#include <cstdarg>
#include <cstring>

#include "syslog/format/address_member.hpp"
#include "syslog/format/address_text.hpp"
#include "syslog/format/argument_walk.hpp"
#include "syslog/format/traffic/session_table.hpp"
#include "zr_syslog.h"

namespace zr {
namespace session_layout_walk {

template <SessionAddressForm Form>
void store_addresses(const TakenArg (&taken)[kMaxTakenArgs], TrafficRecord &rec)
{
    const TakenArg &src = taken[kSrcAddrSlot];
    const TakenArg &dst = taken[kDstAddrSlot];
    if constexpr (Form == SessionAddressForm::Ipv4Value) {
        rec.src_family = rec.dst_family = kFamilyIpv4;
        store_ipv4_value(rec.src_addr, src.u32);
        store_ipv4_value(rec.dst_addr, dst.u32);
        return;
    }
    bool ipv4 = false;
    if constexpr (Form == SessionAddressForm::TextBySource)
        ipv4 = src.text != nullptr && std::strchr(src.text, '.') != nullptr;
    rec.src_family = rec.dst_family = ipv4 ? kFamilyIpv4 : kFamilyIpv6;
    if (ipv4) {
        store_ipv4_value(rec.src_addr, src.text != nullptr ? dotted_quad_value(src.text) : 0);
        store_ipv4_value(rec.dst_addr, dst.text != nullptr ? dotted_quad_value(dst.text) : 0);
    } else {
        store_ipv6_text(rec.src_addr, src.text);
        store_ipv6_text(rec.dst_addr, dst.text);
    }
}

}  // namespace session_layout_walk

// Reads the arguments of layout L (and its tail when WithTail) from ap into
// rec, which the caller has zeroed.
template <const SessionLayout *L, bool WithTail>
void walk_session_layout(TrafficRecord &rec, va_list ap)
{
    va_list args;
    va_copy(args, ap);
    TakenArg taken[kMaxTakenArgs] = {};
    auto *bytes = reinterpret_cast<unsigned char *>(&rec);
    walk_generated<LayoutSteps<L>>(bytes, taken, args);
    if constexpr (WithTail) walk_generated<LayoutTail<L>>(bytes, taken, args);
    va_end(args);
    session_layout_walk::store_addresses<L->addresses>(taken, rec);
    if constexpr (L->captures_icmp_type) rec.icmp_type = zr_syslog_get_icmp_type();
}

}  // namespace zr
