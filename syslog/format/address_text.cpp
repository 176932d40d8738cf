// Address texts of the log families.
#include "syslog/format/address_text.hpp"

#include <arpa/inet.h>

#include <cstring>

#include "zr_syslog_platform.h"

namespace zr {

// Turns the 16-byte address member of a record into display text in the caller's buffer.
// address_text picks by family: IPv6 goes through ipv6_upper_text, anything else through
// ipv4_host_value and then ipv4_2_str. known_address_text puts a family check in front of it.
bool ipv6_upper_text(const uint8_t (&addr)[16], char *buf, size_t size)
{
    if (inet_ntop(AF_INET6, addr, buf, static_cast<socklen_t>(size)) == nullptr) {
        // A failed inet_ntop leaves no usable text, so the terminator is set here; buf needs at
        // least one byte.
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
    // On a little-endian host the octets 10, 0, 0, 1 load as 0x0100000A, and ntohl gives
    // 0x0A000001.
    return order == Ipv4Order::HostWord ? word : ntohl(word);
}

namespace {

// The value of the digit at p, or 10 and above for any other character.
unsigned digit_at(const char *p) { return static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0'; }

}  // namespace

// Four octets of one to three digits, no leading zero, none above 255, each
// but the first after a dot, and nothing behind: read octet by octet.
uint32_t dotted_quad_value(const char *text)
{
    const char *p = text;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *p++ != '.') return 0;
        unsigned octet = 0;
        int digits = 0;
        for (unsigned d; digits < 3 && (d = digit_at(p)) <= 9; ++p, ++digits) {
            if (digits == 1 && octet == 0) return 0;  // a leading zero
            octet = octet * 10 + d;
        }
        if (digits == 0 || octet > 255 || digit_at(p) <= 9) return 0;
        value = value << 8 | octet;
    }
    return *p == '\0' ? value : 0;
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
    // For ::1, n is 3, so the bracket lands in out[4] and the NUL in out[5]; a failed conversion
    // gives "[]".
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
