/* Threat logs: the 3632-byte threat record and its format callback. */
#ifndef ZR_SYSLOG_THREAT_H
#define ZR_SYSLOG_THREAT_H

#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

#define ZR_THREAT_RECORD_SIZE 3632u
#define ZR_THREAT_PAYLOAD_MAX 2000u

/* The private part of every threat log, host byte order. The producing daemon fills
 * it; the library copies it unchanged and its reformatters read the named members.
 * The opaque_* bytes belong to the producers and carry no meaning here. Texts are
 * NUL-terminated within their width. */
typedef struct zr_threat_log_hdr {
    uint8_t opaque_0[1];
    uint8_t engine;             /* 1: detection engine code */
    uint8_t opaque_2[2];
    uint8_t protocol;           /* 4: IP protocol number */
    uint8_t reserved;           /* 5: 0 */
    uint16_t src_port;          /* 6 */
    uint8_t opaque_8[2];
    uint16_t dst_port;          /* 10: port of the first destination */
    uint16_t dst2_port;         /* 12: port of the second destination */
    uint8_t severity;           /* 14: threat severity 0-4 */
    uint8_t opaque_15[3];
    uint8_t action;             /* 18: action code 0-12 */
    uint8_t opaque_19[1];
    uint32_t threat_type;       /* 20: low 8 bits used */
    uint32_t threat_subtype;    /* 24: low 8 bits used */
    uint32_t rule_id;           /* 28: matching signature or rule */
    uint8_t opaque_32[16];
    uint8_t src_family;         /* 48: 2 IPv4, 10 IPv6, else unknown */
    uint8_t opaque_49[7];
    uint8_t src_addr[16];       /* 56: network order; IPv4 in the first 4 bytes */
    uint8_t opaque_72[24];
    char src_zone[32];          /* 96 */
    char src_region_name[64];   /* 128 */
    char src_region_id[136];    /* 192 */
    uint8_t dst_family;         /* 328 */
    uint8_t opaque_329[7];
    uint8_t dst_addr[16];       /* 336 */
    uint8_t dst2_family;        /* 352 */
    uint8_t opaque_353[7];
    uint8_t dst2_addr[16];      /* 360 */
    uint8_t opaque_376[64];
    char dst_zone[32];          /* 440 */
    char dst_region_name[64];   /* 472 */
    char dst_region_id[132];    /* 536 */
    char app_name[32];          /* 668 */
    char threat_name[928];      /* 700 */
    uint32_t payload_len;       /* 1628: valid bytes of payload, 0-2000 */
    uint8_t payload[ZR_THREAT_PAYLOAD_MAX]; /* 1632: captured packet bytes */
} zr_threat_log_hdr_t;

/* Exported slots kept for the daemons; the library neither sets nor reads them. */
extern ZR_API void *threat_log_hdr;
extern ZR_API void *web_event_log_hdr;

/* Format callback of the threat log ids that pass a record pointer among their
 * arguments: copies the record into the private part, then formats the text. */
ZR_API int zr_syslog_threat_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                       const char *fmt, va_list ap);

ZR_END_DECLS

#endif
