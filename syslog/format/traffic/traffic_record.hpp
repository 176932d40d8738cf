// The traffic log header: the 1192-byte private part of every traffic family,
// its shared prefix and user members. Each family's view of the bytes between
// (56 to 1079) is in the family's own record header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "syslog/format/address_text.hpp"
#include "syslog/header/bounded_text.hpp"  // field_text: members read with their width as the bound
#include "zr_syslog_registry.h"
#include "zr_syslog_traffic.h"

namespace zr {

using TrafficRecord = traffic_log_hdr;

inline constexpr uint32_t kTrafficRecordSize = ZR_TRAFFIC_LOG_HDR_SIZE;
static_assert(kFamilyIpv4 == ZR_TRAFFIC_FAMILY_IPV4 && kFamilyIpv6 == ZR_TRAFFIC_FAMILY_IPV6);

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

// The two address texts of a record (IPv4 as the host-order word the traffic
// records keep), IPv6 in the given style.
struct TrafficAddressTexts {
    char src[kAddressTextSize];
    char dst[kAddressTextSize];
    TrafficAddressTexts(const TrafficRecord &rec, Ipv6Style style);
};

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
