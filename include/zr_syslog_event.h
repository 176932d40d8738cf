/* Event logs for the SGCC receivers: administrator logins and logouts and device state
 * changes, their private part, format callback and the S5000 and S6000 reformatters. */
#ifndef ZR_SYSLOG_EVENT_H
#define ZR_SYSLOG_EVENT_H

#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

#define ZR_EVENT_LOG_HDR_SIZE 128u

/* The private part of the login event logs: their two texts, NUL-terminated within
 * their width when this library made the record. */
typedef struct zr_event_log_hdr {
    char field1[64]; /* 0: first text of the event (the user of a login) */
    char field2[64]; /* 64: second text (where the user came from) */
} zr_event_log_hdr_t;

/* Format callback of the login event logs: the two texts into the private part, the
 * message text formatted from the daemon's format string behind it. */
ZR_API int zr_syslog_event_log_sgcc5000_format(uint32_t log_id, char *buf, int size,
                                               uint32_t *private_len, const char *fmt, va_list ap);

/* Reformat callbacks of the event logs. Message length, 0 for a log id the callback does
 * not render, -1 for a record it cannot read. */
/* S5000 header, then the login body with the two texts of the private part. */
ZR_API int zr_syslog_login_event_log_sgcc5000_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                       uint32_t dest, uint16_t format_type);
/* S5000 header, then the stored message text and a newline. */
ZR_API int zr_syslog_common_event_log_sgcc5000_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                        uint32_t dest, uint16_t format_type);
/* S6000 header of the server's device address and MAC; for 0x44040607 the stored text
 * follows it. */
ZR_API int zr_syslog_sgcc6000_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                           uint32_t dest, uint16_t format_type);

ZR_END_DECLS

#endif
