// The traffic log header: the 1192-byte private part of every traffic log, its
// shared prefix and user members, and the session view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "syslog/header/text_writer.hpp"  // field_text: members read with their width as the bound
#include "zr_syslog_traffic_session.h"

namespace zr {

using TrafficRecord = traffic_log_hdr;
using SessionView = zr_traffic_session_view_t;

inline constexpr uint32_t kTrafficRecordSize = ZR_TRAFFIC_LOG_HDR_SIZE;
inline constexpr uint8_t kFamilyIpv4 = ZR_TRAFFIC_FAMILY_IPV4;
inline constexpr uint8_t kFamilyIpv6 = ZR_TRAFFIC_FAMILY_IPV6;

// Shared by every view.
static_assert(sizeof(TrafficRecord) == kTrafficRecordSize);
static_assert(alignof(TrafficRecord) == 8);
static_assert(offsetof(TrafficRecord, src_family) == 0);
static_assert(offsetof(TrafficRecord, src_addr) == 8);
static_assert(offsetof(TrafficRecord, dst_family) == 24);
static_assert(offsetof(TrafficRecord, dst_addr) == 32);
static_assert(offsetof(TrafficRecord, src_port) == 48);
static_assert(offsetof(TrafficRecord, dst_port) == 50);
static_assert(offsetof(TrafficRecord, protocol) == 52);
static_assert(offsetof(TrafficRecord, icmp_type) == 53);
static_assert(offsetof(TrafficRecord, subtype) == 54);
static_assert(offsetof(TrafficRecord, view) == 56);
static_assert(offsetof(TrafficRecord, a3server) == 1080);
static_assert(offsetof(TrafficRecord, a3user) == 1112);
static_assert(offsetof(TrafficRecord, host) == 1176);

// The session view, at its offsets within the record.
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

// False, with the console line of the log daemon's generators, for a null record.
bool traffic_record_given(const TrafficRecord *rec);

// The user members, "-" when empty (as the texts print them).
std::string_view a3user_text(const TrafficRecord &rec);
std::string_view a3server_text(const TrafficRecord &rec);
std::string_view host_text(const TrafficRecord &rec);

// The record at the start of a stored log record's text area, or null when the
// record's stated lengths are unsound or it carries less than a whole traffic
// log header.
const TrafficRecord *stored_traffic_record(const zr_reformat_ctx_t *ctx);

}  // namespace zr
