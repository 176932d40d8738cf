// Address members filled from a daemon's arguments.
#include "syslog/format/address_member.hpp"

#include "zr_syslog_platform.h"

namespace zr {

void store_ipv6_text(uint8_t (&addr)[16], const char *text)
{
    if (text != nullptr) ipv6str_2_bin(text, addr, sizeof addr);
}

}  // namespace zr
