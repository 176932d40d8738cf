// Address members filled from a daemon's arguments.
#include "syslog/format/address_member.hpp"

#include <cstring>

#include "zr_syslog_platform.h"

namespace zr {

void store_ipv4_value(uint8_t (&addr)[16], uint32_t value) { std::memcpy(addr, &value, sizeof value); }

void store_ipv6_text(uint8_t (&addr)[16], const char *text)
{
    if (text != nullptr) ipv6str_2_bin(text, addr, sizeof addr);
}

}  // namespace zr
