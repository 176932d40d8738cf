/* Web surfing logs: the web surfing format callback and text generator (the web surfing
 * and POST content views of the traffic log header are in zr_syslog_traffic.h). Remote
 * servers get these logs in the standard form. */
#ifndef ZR_SYSLOG_TRAFFIC_WEB_SURFING_H
#define ZR_SYSLOG_TRAFFIC_WEB_SURFING_H

#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_registry.h"
#include "zr_syslog_traffic.h"

ZR_BEGIN_DECLS

/* Format callback of the web surfing log ids: writes the record and the web text; for
 * 0x44383604 no record, the daemon's own text. */
ZR_API int zr_syslog_traffic_web_surfing_log_format(uint32_t log_id, char *buf, int size,
                                                    uint32_t *private_len, const char *fmt, va_list ap);

/* The web text of a stored record, chosen by its text kind and log id: length written
 * (at most size - 1), 0 for a record that is no web surfing record, -1 for a null record
 * or no room. */
ZR_API int logd_traffic_web_surfing_get_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec,
                                                    char *buf, int size);

/* The WAF access logs register no callbacks. */
ZR_API int zr_syslog_traffic_waf_access_log_format_init(void);

ZR_END_DECLS

#endif
