// Address texts of the log families.
#include "syslog/format/address_text.hpp"

#include <arpa/inet.h>

#include <cstring>

#include "zr_syslog_platform.h"

namespace zr {

bool ipv6_upper_text(const uint8_t (&addr)[16], char *buf, size_t size)
{
    if (inet_ntop(AF_INET6, addr, buf, static_cast<socklen_t>(size)) == nullptr) {
        buf[0] = '\0';
        return false;
    }
    for (char *p = buf; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return true;
}

uint32_t ipv4_network_word(const uint8_t (&addr)[16])
{
    uint32_t word;
    std::memcpy(&word, addr, sizeof word);
    return word;
}

uint32_t ipv4_host_value(const uint8_t (&addr)[16], Ipv4Order order)
{
    const uint32_t word = ipv4_network_word(addr);
    return order == Ipv4Order::HostWord ? word : ntohl(word);
}

uint32_t dotted_quad_value(const char *text)
{
    uint32_t value = 0;
    unsigned octet = 0;
    int octets = 0;
    bool in_octet = false;
    for (const char *p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (in_octet && octet == 0) return 0;  // a leading zero
            octet = octet * 10 + static_cast<unsigned>(c - '0');
            if (octet > 255) return 0;
            if (!in_octet) {
                if (++octets > 4) return 0;
                in_octet = true;
            }
        } else if (c == '.' && in_octet && octets < 4) {
            value = value << 8 | octet;
            octet = 0;
            in_octet = false;
        } else {
            return 0;
        }
    }
    return octets == 4 && in_octet ? value << 8 | octet : 0;
}

const char *address_text(uint8_t family, const uint8_t (&addr)[16], Ipv4Order order, Ipv6Style style,
                         char (&out)[kAddressTextSize])
{
    if (family != kFamilyIpv6) return ipv4_2_str(ipv4_host_value(addr, order), out, sizeof out);
    if (style == Ipv6Style::Bare) {
        ipv6_upper_text(addr, out, sizeof out);
        return out;
    }
    // The bracketed form leaves room for its closing bracket.
    const bool ok = ipv6_upper_text(addr, out + 1, sizeof out - 2);
    const size_t n = ok ? std::strlen(out + 1) : 0;
    out[0] = '[';
    out[n + 1] = ']';
    out[n + 2] = '\0';
    return out;
}

const char *known_address_text(uint8_t family, const uint8_t (&addr)[16], Ipv4Order order, Ipv6Style style,
                               char (&out)[kAddressTextSize])
{
    if (family == kFamilyIpv4 || family == kFamilyIpv6) return address_text(family, addr, order, style, out);
    std::memcpy(out, "unknown", sizeof "unknown");
    return out;
}

}  // namespace zr
