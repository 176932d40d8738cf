/* Address texts: dotted and IPv6 conversions, and per-thread result buffers. */
#ifndef ZR_PLATFORM_ADDRESS_H
#define ZR_PLATFORM_ADDRESS_H

#include <stdint.h>

#include "zr_platform_export.h"

ZR_BEGIN_DECLS

/* Dotted text of a host-order address into out (cut to size - 1); returns out. */
ZR_PLATFORM_API char *ipv4_2_str(uint32_t host_order_addr, char *out, int size);
/* Host-order address of a dotted quad: 0, or -1 with the address set to 0. */
ZR_PLATFORM_API int ipv4str_2_uint(const char *text, uint32_t *host_order_addr);
/* 16 address bytes of an IPv6 text (IPv4-mapped forms included): 0, or -1 with 16 zero
 * bytes written; -1 and nothing written when size is below 16. */
ZR_PLATFORM_API int ipv6str_2_bin(const char *text, void *out, int size);
/* Dotted texts, each function with its own buffer of the calling thread (valid until that
 * function's next call in the thread), so up to three (hl_) or two (nl_) addresses can stand
 * in one message. hl_: the address in host order; nl_: its four bytes in network order. */
ZR_PLATFORM_API const char *hl_ip_sprintf(uint32_t host_order_addr);
ZR_PLATFORM_API const char *hl_ip_sprintf2(uint32_t host_order_addr);
ZR_PLATFORM_API const char *hl_ip_sprintf3(uint32_t host_order_addr);
ZR_PLATFORM_API const char *nl_ip_sprintf(uint32_t net_order_addr);
ZR_PLATFORM_API const char *nl_ip_sprintf2(uint32_t net_order_addr);

ZR_END_DECLS

#endif
