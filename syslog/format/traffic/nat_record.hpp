// The NAT views of the traffic log header: source and destination NAT
// (subtypes 3 and 4) and DS-Lite (subtype 7), their members at their offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/traffic/traffic_record.hpp"

namespace zr {

using NatView = zr_traffic_nat_view_t;
using DsLiteView = zr_traffic_ds_lite_view_t;

static_assert(sizeof(NatView) == 1024);
static_assert(offsetof(TrafficRecord, nat) == 56);
static_assert(offsetof(TrafficRecord, nat.trans_family) == 56);
static_assert(offsetof(TrafficRecord, nat.trans_addr) == 64);
static_assert(offsetof(TrafficRecord, nat.trans_port) == 80);
static_assert(offsetof(TrafficRecord, nat.st_family) == 88);
static_assert(offsetof(TrafficRecord, nat.st_addr) == 96);
static_assert(offsetof(TrafficRecord, nat.st_port) == 112);
static_assert(offsetof(TrafficRecord, nat.rule_id) == 114);
static_assert(offsetof(TrafficRecord, nat.vr_name) == 116);
static_assert(offsetof(TrafficRecord, nat.in_if) == 148);
static_assert(offsetof(TrafficRecord, nat.out_if) == 180);
static_assert(offsetof(TrafficRecord, nat.src_zone) == 212);
static_assert(offsetof(TrafficRecord, nat.dst_zone) == 244);
static_assert(offsetof(TrafficRecord, nat.user_mac) == 276);
static_assert(offsetof(TrafficRecord, nat.reserved_292) == 292);

static_assert(sizeof(DsLiteView) == 1024);
static_assert(offsetof(TrafficRecord, ds_lite) == 56);
static_assert(offsetof(TrafficRecord, ds_lite.tunnel_family) == 56);
static_assert(offsetof(TrafficRecord, ds_lite.tunnel_addr) == 64);
static_assert(offsetof(TrafficRecord, ds_lite.ds_trans_family) == 80);
static_assert(offsetof(TrafficRecord, ds_lite.ds_trans_addr) == 88);
static_assert(offsetof(TrafficRecord, ds_lite.ds_trans_addr_bytes) == 88);
static_assert(offsetof(TrafficRecord, ds_lite.ds_trans_port) == 104);
static_assert(offsetof(TrafficRecord, ds_lite.reserved_106) == 106);

inline constexpr uint16_t kSubtypeSnat = ZR_TRAFFIC_SUBTYPE_SNAT;
inline constexpr uint16_t kSubtypeDnat = ZR_TRAFFIC_SUBTYPE_DNAT;
inline constexpr uint16_t kSubtypeDsLite = ZR_TRAFFIC_SUBTYPE_DS_LITE;

// The NAT texts tell these apart (each log id has one, from its format callback).
enum class NatForm : uint8_t {
    SourceExpand,       // source NAT, IPv4 on every side: the text ends with the user's MAC
    Source,             // source NAT with an IPv6 side
    DestinationExpand,  // destination NAT, IPv4 on every side: with the user's MAC
    Destination,        // destination NAT with an IPv6 side
    SourceTranslating,  // destination NAT that also translates the source
    DsLite,
};

}  // namespace zr
