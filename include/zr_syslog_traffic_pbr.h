/* Policy-based routing logs: the PBR format callback, text generators and reformatter
 * (the PBR view of the traffic log header is in zr_syslog_traffic.h). */
#ifndef ZR_SYSLOG_TRAFFIC_PBR_H
#define ZR_SYSLOG_TRAFFIC_PBR_H

#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_registry.h"
#include "zr_syslog_traffic.h"

ZR_BEGIN_DECLS

/* Format callback of the four PBR log ids: writes the record and the PBR text. */
ZR_API int zr_syslog_traffic_pbr_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                            const char *fmt, va_list ap);

/* The PBR text of a stored record: length written (at most size - 1), 0 for a record
 * that is no PBR record, -1 for a null record or no room. */
ZR_API int logd_traffic_pbr_get_log_msg_str(const traffic_log_hdr *rec, char *buf, int size);
/* The remote body of a PBR record (the same text; the next hop of an IPv6 record by its
 * own family). Length written (at most size - 1), or -1. */
ZR_API int get_reformat_traffic_pbr_log_msg(char *out, int size, const traffic_log_hdr *rec);

/* Reformat callback of the PBR logs: the common header, then the remote body. */
ZR_API int zr_syslog_traffic_pbr_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                              uint16_t format_type);

ZR_END_DECLS

#endif
