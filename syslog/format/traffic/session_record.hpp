// The session view of the traffic log header (subtype 1): its members at their
// offsets, and the codes the session texts and reformatters decide by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/traffic/traffic_record.hpp"

namespace zr {

using SessionView = zr_traffic_session_view_t;

static_assert(sizeof(SessionView) == 1024);
static_assert(offsetof(TrafficRecord, session) == 56);
static_assert(offsetof(TrafficRecord, session.policy_id) == 56);
static_assert(offsetof(TrafficRecord, session.action) == 60);
static_assert(offsetof(TrafficRecord, session.app_id) == 62);
static_assert(offsetof(TrafficRecord, session.aux_value) == 64);
static_assert(offsetof(TrafficRecord, session.src_label) == 68);
static_assert(offsetof(TrafficRecord, session.vr_name) == 100);
static_assert(offsetof(TrafficRecord, session.aux_id) == 132);
static_assert(offsetof(TrafficRecord, session.rx_bytes) == 136);
static_assert(offsetof(TrafficRecord, session.tx_bytes) == 144);
static_assert(offsetof(TrafficRecord, session.rx_packets) == 152);
static_assert(offsetof(TrafficRecord, session.tx_packets) == 160);
static_assert(offsetof(TrafficRecord, session.start_time) == 168);
static_assert(offsetof(TrafficRecord, session.close_time) == 176);
static_assert(offsetof(TrafficRecord, session.mac) == 184);
static_assert(offsetof(TrafficRecord, session.end_detail) == 200);
static_assert(offsetof(TrafficRecord, session.dst_label) == 456);
static_assert(offsetof(TrafficRecord, session.src_zone) == 488);
static_assert(offsetof(TrafficRecord, session.dst_zone) == 520);
static_assert(offsetof(TrafficRecord, session.acl_profile) == 552);
static_assert(offsetof(TrafficRecord, session.acl_sequence) == 584);
static_assert(offsetof(TrafficRecord, session.policy_type) == 585);
static_assert(offsetof(TrafficRecord, session.rule_name) == 586);
static_assert(offsetof(TrafficRecord, session.src_region_id) == 682);
static_assert(offsetof(TrafficRecord, session.src_region_name) == 686);
static_assert(offsetof(TrafficRecord, session.dst_region_id) == 750);
static_assert(offsetof(TrafficRecord, session.dst_region_name) == 754);
static_assert(offsetof(TrafficRecord, session.dst_host) == 818);
static_assert(offsetof(TrafficRecord, session.reserved) == 1074);

// Action codes the texts tell apart.
inline constexpr uint16_t kActionSessionEnd = 3;
inline constexpr uint16_t kActionLongLifetimeEnd = 7;
inline constexpr uint16_t kActionAclPass = 8;
inline constexpr uint16_t kActionAclDrop = 9;

constexpr bool is_end_action(uint16_t action) { return action == kActionSessionEnd || action == kActionLongLifetimeEnd; }
constexpr bool is_acl_action(uint16_t action) { return action == kActionAclPass || action == kActionAclDrop; }

// A policy type of 2 makes the local text the ZTNA one.
inline constexpr uint8_t kZtnaPolicyType = 2;

// The two session text forms: the standard texts and the ZTNA texts.
enum class SessionForm : uint8_t { Standard, Ztna };

}  // namespace zr
