/* Threat logs: labelled-block, header and key=value forms, base64 payloads, SGCC S5000 form. */
#ifndef ZR_SYSLOG_THREAT_REFORMAT_H
#define ZR_SYSLOG_THREAT_REFORMAT_H

#include <stdint.h>

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

/* Size of the calling thread's base64 buffer: the encoding of up to 2001 bytes and its NUL. */
#define ZR_THREAT_BASE64_BUF_SIZE 2670u

/* Renders a stored threat log for destination key 5 (label block), 11 (common header
 * and label block with country and city) or 12 (one key=value line). Any other key:
 * 0, nothing written. Returns the characters written (header included for key 11),
 * at most size - 1, or -1 when the record is not a threat record or its time cannot
 * be broken down. format_type is not read. */
ZR_API int zr_syslog_threat_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                         uint32_t dest, uint16_t format_type);

/* The SGCC S5000 form: S5000 header, then "3 2 <protocol> <threat name> <source>
 * <source port> <destination> <destination port>" and a newline. Destination key and
 * format type are not read. Returns the length written, newline included, or -1 when
 * the record is not a threat record. */
ZR_API int zr_syslog_threat_log_ngfw_sgcc5000_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                       uint32_t dest, uint16_t format_type);

/* Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks) of len bytes, in a
 * buffer of the calling thread that stays valid until the thread's next call. At most
 * 2001 bytes are encoded; a null data pointer or len 0 gives the empty text. */
ZR_API const char *pcap_base64_encode(const uint8_t *data, uint32_t len);

ZR_END_DECLS

#endif
