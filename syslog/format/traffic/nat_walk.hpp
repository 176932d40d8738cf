// The NAT layouts' walkers, generated per layout from the layout table: the
// arguments read into the record, then the current ICMP type, the subtype of
// DS-Lite and the families the layout's address kinds imply.
#pragma once

#include <cstdarg>

#include "syslog/format/argument_walk.hpp"
#include "syslog/format/traffic/nat_table.hpp"
#include "zr_syslog.h"

namespace zr {
namespace nat_layout_walk {

constexpr uint8_t family_of(NatAddressKind kind) { return kind == NatAddressKind::Ipv4 ? kFamilyIpv4 : kFamilyIpv6; }

}  // namespace nat_layout_walk

// Reads the arguments of layout L from ap into rec, which the caller has zeroed.
template <const NatLayout *L>
void walk_nat_layout(TrafficRecord &rec, va_list ap)
{
    using namespace nat_layout_walk;
    va_list args;
    va_copy(args, ap);
    TakenArg taken[kMaxTakenArgs] = {};
    auto *bytes = reinterpret_cast<unsigned char *>(&rec);
    walk_generated<LayoutSteps<L>>(bytes, taken, args);
    walk_generated<LayoutTail<L>>(bytes, taken, args);
    va_end(args);
    rec.icmp_type = zr_syslog_get_icmp_type();
    rec.src_family = rec.dst_family = family_of(L->ends);
    if constexpr (L->form == NatForm::DsLite) {
        rec.subtype = kSubtypeDsLite;
        rec.ds_lite.tunnel_family = kFamilyIpv6;
        rec.ds_lite.ds_trans_family = kFamilyIpv4;
    } else {
        rec.nat.trans_family = family_of(L->translated);
        if constexpr (L->form == NatForm::SourceTranslating) rec.nat.st_family = family_of(L->source_trans);
    }
}

}  // namespace zr
