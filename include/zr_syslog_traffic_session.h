/* Traffic session logs: the session format callback, text generators and reformatters
 * (the session view of the traffic log header is in zr_syslog_traffic.h). */
#ifndef ZR_SYSLOG_TRAFFIC_SESSION_H
#define ZR_SYSLOG_TRAFFIC_SESSION_H

#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_registry.h"
#include "zr_syslog_traffic.h"

ZR_BEGIN_DECLS

/* Format callback of the 28 session log ids: writes the record and the session text. */
ZR_API int zr_syslog_traffic_session_log_format(uint32_t log_id, char *buf, int size,
                                                uint32_t *private_len, const char *fmt, va_list ap);
/* Fills rec from the argument list of an ACL-profile session log. */
ZR_API void zr_syslog_acl_profile_log_format(traffic_log_hdr *rec, va_list ap);

/* Text generators for stored records: length written (at most size - 1), 0 for no
 * text, -1 for a null record. */
ZR_API int logd_traffic_session_get_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec,
                                                char *buf, int size);
ZR_API int logd_ztna_traffic_session_get_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec,
                                                     char *buf, int size);
/* The ACL-profile text; returns the formatter's result (may exceed size - 1). */
ZR_API int get_acl_profile_log_msg_str(const char *protocol_name, char *buf, int size,
                                       const char *src_text, const char *dst_text,
                                       const traffic_log_hdr *rec, const char *action_text);

/* Reformat callbacks of the session logs. */
ZR_API int zr_syslog_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                  uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_ztna_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                       uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_traffic_session_log_reformat_for_orlan(zr_reformat_ctx_t *ctx, char *out,
                                                            int size, uint32_t dest,
                                                            uint16_t format_type);
ZR_API int zr_syslog_sgcc5000_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out,
                                                           int size, uint32_t dest,
                                                           uint16_t format_type);
ZR_API int zr_syslog_sgcc6000_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out,
                                                           int size, uint32_t dest,
                                                           uint16_t format_type);

ZR_END_DECLS

#endif
