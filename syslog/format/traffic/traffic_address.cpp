// Address texts of traffic records.
#include "syslog/format/traffic/traffic_address.hpp"

#include <arpa/inet.h>

#include <cstring>

#include "syslog/format/traffic/traffic_record.hpp"

namespace zr {
namespace {

// The decimal text of one byte at out; returns the end.
char *write_byte(char *out, unsigned v) {
    if (v >= 100) *out++ = static_cast<char>('0' + v / 100);
    if (v >= 10) *out++ = static_cast<char>('0' + v / 10 % 10);
    *out++ = static_cast<char>('0' + v % 10);
    return out;
}

}  // namespace

const char *format_traffic_address(uint8_t family, const uint8_t (&addr)[16], Ipv6Style style,
                                   char (&out)[kAddressTextSize]) {
    out[0] = '\0';
    if (family == kFamilyIpv6) {
        const bool bracketed = style == Ipv6Style::Bracketed;
        char *text = bracketed ? out + 1 : out;
        // The bracketed form leaves room for its closing bracket.
        const socklen_t room = bracketed ? kAddressTextSize - 2 : kAddressTextSize;
        if (inet_ntop(AF_INET6, addr, text, room) == nullptr) text[0] = '\0';
        size_t n = 0;
        for (; text[n] != '\0'; ++n)
            if (text[n] >= 'a' && text[n] <= 'z') text[n] = static_cast<char>(text[n] - 'a' + 'A');
        if (bracketed) {
            out[0] = '[';
            text[n] = ']';
            text[n + 1] = '\0';
        }
        return out;
    }
    uint32_t v;
    std::memcpy(&v, addr, sizeof v);
    // Dotted decimal, most significant byte first: at most 15 characters.
    char *p = out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        p = write_byte(p, (v >> shift) & 0xff);
        *p++ = shift > 0 ? '.' : '\0';
    }
    return out;
}

}  // namespace zr
