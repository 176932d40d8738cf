// The PBR view of the traffic log header (subtype 11): its members at their
// offsets, and the codes the PBR texts decide by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/traffic/traffic_record.hpp"

namespace zr {

using PbrView = zr_traffic_pbr_view_t;

static_assert(sizeof(PbrView) == 1024);
static_assert(offsetof(TrafficRecord, pbr) == 56);
static_assert(offsetof(TrafficRecord, pbr.in_interface) == 56);
static_assert(offsetof(TrafficRecord, pbr.app_type) == 88);
static_assert(offsetof(TrafficRecord, pbr.vr_name) == 90);
static_assert(offsetof(TrafficRecord, pbr.pbr_policy) == 122);
static_assert(offsetof(TrafficRecord, pbr.pbr_id) == 154);
static_assert(offsetof(TrafficRecord, pbr.out_interface) == 156);
static_assert(offsetof(TrafficRecord, pbr.nexthop_family) == 192);
static_assert(offsetof(TrafficRecord, pbr.nexthop_addr) == 200);
static_assert(offsetof(TrafficRecord, pbr.pbr_action) == 216);

// Action codes with a text.
inline constexpr uint16_t kPbrSessionCreate = 0;
inline constexpr uint16_t kPbrSessionRematch = 1;

// The two readings of a record: the local text of the format callback and the
// log daemon's generator, and the remote body, which names the next hop of an
// IPv6 record by the next hop's own family and prints IPv4 records' addresses
// as IPv4 whatever the destination family says.
enum class PbrForm : uint8_t { Local, Remote };

}  // namespace zr
