/* Protocol and ICMP names. */
#ifndef ZR_SYSLOG_PROTOCOL_H
#define ZR_SYSLOG_PROTOCOL_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

#define ZR_PROTOCOL_NAME_COUNT 143u /* IP protocol numbers 0..142 */

/* IANA keywords by IP protocol number ("ANY" for 0, numbers without a keyword as text). */
extern ZR_API const char *const zr_syslog_protocol_array[ZR_PROTOCOL_NAME_COUNT];

/* The calling thread's current ICMP type (initially 0), read when naming ICMP protocols. */
ZR_API void zr_syslog_set_icmp_type(uint8_t type);
ZR_API uint8_t zr_syslog_get_icmp_type(void);

/* ICMP/ICMPv6 type name of the current ICMP type for 1 and 58, "TCP", "UDP", "OSPF" for
 * 6, 17, 89; else "proto_id: N" in a buffer of the calling thread (valid until its next
 * call). */
ZR_API const char *zr_syslog_get_prot_string(uint8_t protocol);
/* zr_syslog_protocol_array[protocol]; above 142 the number in a buffer of the calling
 * thread (valid until its next call). */
ZR_API const char *zr_syslog_get_prot_string2(uint8_t protocol);
/* Writes "IPv4/" or "IPv6/" and "TCP", "UDP", "ICMP" or "Protocol:N" into out, which
 * holds at least 20 bytes; returns out. */
ZR_API char *zr_syslog_protocol2str(char *out, int ipv6, uint16_t protocol);
/* 1 for the protocols whose logs carry ports (ICMP, TCP, UDP, ICMPv6), else 0. */
ZR_API int zr_syslog_should_record_port(uint8_t protocol);

/* "ICMP: ..." / "ICMPV6: ..." names; "ICMP" / "ICMPV6" for types without one. */
ZR_API const char *zr_syslog_get_icmp_type_string(uint8_t type);
ZR_API const char *zr_syslog_get_icmp6_type_string(uint8_t type);

ZR_END_DECLS

#endif
