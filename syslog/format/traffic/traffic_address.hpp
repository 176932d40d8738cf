// Address texts of traffic records.
#pragma once

#include <cstdint>

namespace zr {

// Room for every address text of a traffic message.
inline constexpr int kAddressTextSize = 64;

enum class Ipv6Style : uint8_t {
    Bracketed,  // "[2001:DB8::1]": the local texts and most remote forms
    Bare,       // "2001:DB8::1": the partner key=value form
};

// Family 10: the IPv6 text of the 16 bytes with letters upper-cased, in the
// given style; any other family: "%d.%d.%d.%d" of the host-order u32 in the
// first 4 bytes, most significant byte first. Returns out.
const char *format_traffic_address(uint8_t family, const uint8_t (&addr)[16], Ipv6Style style,
                                   char (&out)[kAddressTextSize]);

}  // namespace zr
