// Address members of the records filled from a daemon's arguments: an IPv4
// address passed as a host-order value, or an IPv6 address passed as text.
#pragma once

#include <cstdint>
#include <cstring>

namespace zr {

// The value in the first 4 bytes (host order, the first octet most
// significant), the rest left as it is.
inline void store_ipv4_value(uint8_t (&addr)[16], uint32_t value) { std::memcpy(addr, &value, sizeof value); }

// The 16 bytes of an IPv6 text (IPv4-mapped forms included); 16 zero bytes
// for a text that is no IPv6 address, nothing written for a null text.
void store_ipv6_text(uint8_t (&addr)[16], const char *text);

}  // namespace zr
