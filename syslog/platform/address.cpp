// IPv4 and IPv6 address texts. The hl_/nl_ functions return texts in buffers
// of the calling thread, one buffer per function, so the results of different
// functions can stand in one message.
#include <arpa/inet.h>

#include <cstring>

#include "zr_platform.h"

namespace {

constexpr size_t kDottedSize = INET_ADDRSTRLEN;  // "255.255.255.255" + NUL

// The one IPv4 text writer: dotted decimal of a host-order address, most
// significant byte first, terminated. Returns the length (at most 15).
size_t write_dotted(uint32_t host_order_addr, char (&buf)[kDottedSize])
{
    char *p = buf;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned v = (host_order_addr >> shift) & 0xff;
        if (v >= 100) *p++ = static_cast<char>('0' + v / 100);
        if (v >= 10) *p++ = static_cast<char>('0' + v / 10 % 10);
        *p++ = static_cast<char>('0' + v % 10);
        if (shift > 0) *p++ = '.';
    }
    *p = '\0';
    return static_cast<size_t>(p - buf);
}

const char *dotted(uint32_t host_order_addr, char (&buf)[kDottedSize])
{
    write_dotted(host_order_addr, buf);
    return buf;
}

thread_local char hl_buf1[kDottedSize];
thread_local char hl_buf2[kDottedSize];
thread_local char hl_buf3[kDottedSize];
thread_local char nl_buf1[kDottedSize];
thread_local char nl_buf2[kDottedSize];

}  // namespace

extern "C" char *ipv4_2_str(uint32_t host_order_addr, char *out, int size)
{
    if (!out || size <= 0) return out;
    char text[kDottedSize];
    const size_t n = write_dotted(host_order_addr, text);
    const size_t kept = n < static_cast<size_t>(size) ? n : static_cast<size_t>(size) - 1;
    std::memcpy(out, text, kept);
    out[kept] = '\0';
    return out;
}

// 0 and the host-order address; -1 (address 0) for anything but a dotted quad.
extern "C" int ipv4str_2_uint(const char *text, uint32_t *host_order_addr)
{
    if (!host_order_addr) return -1;
    in_addr a{};
    if (!text || inet_pton(AF_INET, text, &a) != 1) {
        *host_order_addr = 0;
        return -1;
    }
    *host_order_addr = ntohl(a.s_addr);
    return 0;
}

// 0 and 16 address bytes; -1 (16 zero bytes) for text that is not IPv6 or a
// buffer smaller than 16 bytes (nothing written then).
extern "C" int ipv6str_2_bin(const char *text, void *out, int size)
{
    if (!out || size < 16) return -1;
    if (!text || inet_pton(AF_INET6, text, out) != 1) {
        std::memset(out, 0, 16);
        return -1;
    }
    return 0;
}

extern "C" const char *hl_ip_sprintf(uint32_t a) { return dotted(a, hl_buf1); }
extern "C" const char *hl_ip_sprintf2(uint32_t a) { return dotted(a, hl_buf2); }
extern "C" const char *hl_ip_sprintf3(uint32_t a) { return dotted(a, hl_buf3); }
extern "C" const char *nl_ip_sprintf(uint32_t a) { return dotted(ntohl(a), nl_buf1); }
extern "C" const char *nl_ip_sprintf2(uint32_t a) { return dotted(ntohl(a), nl_buf2); }
