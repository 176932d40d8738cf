// ICMP and ICMPv6 message type names and the thread's current ICMP type, which the
// protocol naming of ICMP connections reads.
#include "zr_syslog_protocol.h"

#include <array>
#include <span>

namespace zr {
namespace {

// Two sparse lists of type and name pairs are expanded at compile time into arrays of 256
// pointers, so naming a type is one index without a search. A separate byte per thread remembers
// the type last set on that thread; the name lookups ignore it and use their argument.
struct IcmpTypeName {
    uint8_t type;
    const char *name;
};

constexpr IcmpTypeName kIcmpTypeNames[] = {
    {0, "ICMP: EHCO_REPLY"},
    {3, "ICMP: DST_UNREACH"},
    {4, "ICMP: SOURECE_QUENCH"},
    {5, "ICMP: REDIRECT"},
    {8, "ICMP: ECHO_REQUEST"},
    {9, "ICMP: ROUTER_ADVERTISEMENT"},
    {10, "ICMP: ROUTER_SOLICITATION"},
    {11, "ICMP: TIME_EXCEEDED"},
    {12, "ICMP: PARAMETER_FAULT"},
    {13, "ICMP: TIMESTAMP_REQUEST"},
    {14, "ICMP: TIMESTAMP_REPLY"},
    {15, "ICMP: INFO_REQUEST"},
    {16, "ICMP: INFO_REPLY"},
    {17, "ICMP: ADDR_MASK_REQUEST"},
    {18, "ICMP: ADDR_MASK_REPLY"},
};

// Kept apart from the ICMP list because the numbers overlap: 3 is TIME_EXCEEDED here but
// DST_UNREACH there.
constexpr IcmpTypeName kIcmp6TypeNames[] = {
    {1, "ICMPV6: DST_UNREACH"},
    {2, "ICMPV6: PACKET_TOO_BIG"},
    {3, "ICMPV6: TIME_EXCEEDED"},
    {4, "ICMPV6: PARAMETER_FAULT"},
    {128, "ICMPV6: EHCO_REQUEST"},
    {129, "ICMPV6: EHCO_REPLY"},
    {130, "ICMPV6: MEMBERSHIP_QUERY"},
    {131, "ICMPV6: MEMBERSHIP_REPORT"},
    {132, "ICMPV6: MEMBERSHIP_REDUCTION"},
    {133, "ICMPV6: ROUTER_SOLICITATION"},
    {134, "ICMPV6: ROUTER_ADVERTISEMENT"},
    {135, "ICMPV6: NEIGHBOR_SOLICITATION"},
    {136, "ICMPV6: NEIGHBOR_ADVERTISEMENT"},
    {137, "ICMPV6: REDIRECT"},
    {138, "ICMPV6: ROUTER_RENUMBERING"},
    {139, "ICMPV6: NODE_INFO_QUERY"},
    {140, "ICMPV6: NODE_INFO_REPLY"},
    {141, "ICMPV6: INVERSE_NEIGHBOR_DISCOVERY_SOLICITATION"},
    {142, "ICMPV6: INVERSE_NEIGHBOR_DISCOVERY_ADVERTISEMENT"},
    {143, "ICMPV6: VERSION2_MULTICAST_LISTENER_REPORT"},
    {144, "ICMPV6: ADDRESS_DISCOVERY_REQUEST"},
    {145, "ICMPV6: ADDRESS_DISCOVERY_REPLY"},
    {146, "ICMPV6: MOBILE_PREFIX_SOLICITATION"},
    {147, "ICMPV6: MOBILE_PREFIX_ADVERTISEMENT"},
};

using TypeIndex = std::array<const char *, 256>;

// Every u8 type answers in one step: the listed name or the family's plain name.
constexpr TypeIndex index_by_type(std::span<const IcmpTypeName> names, const char *plain)
{
    TypeIndex index{};
    // Filling must come before the named entries, or it would erase them. It also leaves no null
    // pointer: ICMP type 7 is unlisted and gives "ICMP", while 8 gives "ICMP: ECHO_REQUEST".
    index.fill(plain);
    // If a type were listed twice, the later entry would win silently.
    for (const auto &entry : names) index[entry.type] = entry.name;
    return index;
}

constexpr TypeIndex kIcmpByType = index_by_type(kIcmpTypeNames, "ICMP");
constexpr TypeIndex kIcmp6ByType = index_by_type(kIcmp6TypeNames, "ICMPV6");

// Starts at 0 in each thread, which is also the echo reply number, so an unset type looks like a
// reply.
thread_local uint8_t current_icmp_type = 0;

}  // namespace
}  // namespace zr

extern "C" {

// The value stays until the same thread sets another; other threads do not see it.
void zr_syslog_set_icmp_type(uint8_t type) { zr::current_icmp_type = type; }

uint8_t zr_syslog_get_icmp_type(void) { return zr::current_icmp_type; }

// A uint8_t cannot exceed 255, so the index needs no range check.
const char *zr_syslog_get_icmp_type_string(uint8_t type) { return zr::kIcmpByType[type]; }

const char *zr_syslog_get_icmp6_type_string(uint8_t type) { return zr::kIcmp6ByType[type]; }

}  // extern "C"
