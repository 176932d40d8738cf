// The port-block view of the traffic log header (subtype 6): NAT444 and NAT664
// port blocks of a subscriber and the sessions translated from them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/traffic/traffic_record.hpp"

namespace zr {

using PortBlockView = zr_traffic_port_block_view_t;

static_assert(sizeof(PortBlockView) == 1024);
static_assert(offsetof(TrafficRecord, port_block) == 56);
static_assert(offsetof(TrafficRecord, port_block.trans_family) == 56);
static_assert(offsetof(TrafficRecord, port_block.nat_addr) == 64);
static_assert(offsetof(TrafficRecord, port_block.nat_addr_bytes) == 64);
static_assert(offsetof(TrafficRecord, port_block.block_start) == 80);
static_assert(offsetof(TrafficRecord, port_block.block_end) == 82);
static_assert(offsetof(TrafficRecord, port_block.nat_port) == 84);
static_assert(offsetof(TrafficRecord, port_block.nat444_action) == 86);
static_assert(offsetof(TrafficRecord, port_block.begin_time) == 88);
static_assert(offsetof(TrafficRecord, port_block.reserved_92) == 92);

inline constexpr uint16_t kSubtypePortBlock = ZR_TRAFFIC_SUBTYPE_PORT_BLOCK;

// The two address translations: an IPv4 (NAT444) or IPv6 (NAT664) subscriber
// behind a public IPv4 address.
enum class PortBlockFamily : uint8_t { Nat444, Nat664 };

// What a log reports: a subscriber's port block, or one translated session.
enum class PortBlockEvent : uint8_t { PortBlock, Session };

}  // namespace zr
