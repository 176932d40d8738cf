// Address texts of the log families: IPv6 in upper case, bare or in brackets,
// and dotted IPv4 from either of the two ways records keep an IPv4 address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zr {

// Room for every address text of a message.
inline constexpr size_t kAddressTextSize = 64;

inline constexpr uint8_t kFamilyIpv4 = 2;
inline constexpr uint8_t kFamilyIpv6 = 10;

enum class Ipv6Style : uint8_t {
    Bracketed,  // "[2001:DB8::1]"
    Bare,       // "2001:DB8::1"
};

// How the first 4 bytes of an address member hold an IPv4 address.
enum class Ipv4Order : uint8_t {
    HostWord,      // a u32 in host byte order, the first octet most significant (traffic records)
    NetworkBytes,  // the 4 octets in network order, first octet first (threat records)
};

// The IPv6 text of the 16 bytes, letters a-f upper-cased, into buf (size
// bytes). False, and "", when the text does not fit.
bool ipv6_upper_text(const uint8_t (&addr)[16], char *buf, size_t size);

// The IPv4 address in the first 4 bytes, as a host-order value.
uint32_t ipv4_host_value(const uint8_t (&addr)[16], Ipv4Order order);
// The same as a network-order word (what nl_ip_sprintf takes).
uint32_t ipv4_network_word(const uint8_t (&addr)[16]);

// The host-order value of a dotted-quad text, read as inet_pton(AF_INET)
// reads it (four decimal octets of at most 255, no leading zeros, nothing
// else); 0 for any other text.
uint32_t dotted_quad_value(const char *text);

// Family 10: the IPv6 text in the given style; any other family: the dotted
// IPv4 text read in the given order. Returns out.
const char *address_text(uint8_t family, const uint8_t (&addr)[16], Ipv4Order order, Ipv6Style style,
                         char (&out)[kAddressTextSize]);

// As address_text for families 2 and 10; "unknown" for any other family (the
// remote forms that name an address by its own family).
const char *known_address_text(uint8_t family, const uint8_t (&addr)[16], Ipv4Order order, Ipv6Style style,
                               char (&out)[kAddressTextSize]);

}  // namespace zr
