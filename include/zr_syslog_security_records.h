/* Security logs that carry a fixed record filled from the daemon's arguments: data
 * security, NBC, sandbox, EPP, endpoint identification and endpoint tag logs. Their
 * format callbacks zero-fill the record, fill it by the log id's argument layout
 * (docs/log-ids.md lists every layout) and put the message text behind it. The log
 * daemon reads the records; no reformat callback of the library does. Integers are
 * stored in host (little-endian) order at unaligned offsets; texts are NUL-terminated
 * within their width. */
#ifndef ZR_SYSLOG_SECURITY_RECORDS_H
#define ZR_SYSLOG_SECURITY_RECORDS_H

#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

/* Data security (log type 14) and NBC (log type 7) records: a u32 record kind at
 * offset 0 names the layout of the rest. Kind numbers belong to the log type. */
#define ZR_DATA_SECURITY_RECORD_SIZE 3004u
#define ZR_NBC_RECORD_SIZE 3004u
#define ZR_RECORD_KIND_OFFSET 0u

#define ZR_SANDBOX_RECORD_SIZE 926u           /* log type 10 */
#define ZR_EPP_RECORD_SIZE 176u               /* log type 19 */
#define ZR_ENDPOINT_IDENTIFY_RECORD_SIZE 729u /* log type 20 */

/* Endpoint tag records (log type 28): the endpoint tag log type as a u32 at 1344. */
#define ZR_ENDPOINT_TAG_RECORD_SIZE 1348u
#define ZR_ENDPOINT_TAG_LOG_TYPE_OFFSET 1344u
#define ZR_ENDPOINT_TAG_LOG_TYPE_COUNT 7 /* 0 unknown, 1-6 the endpoint tag log ids */

/* Format callbacks (the format callback contract of zr_syslog_register_log_format_cb). */
ZR_API int zr_syslog_data_security_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                              const char *fmt, va_list ap);
ZR_API int zr_syslog_nbc_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt,
                                    va_list ap);
ZR_API int zr_syslog_sandbox_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt,
                                        va_list ap);
ZR_API int zr_syslog_epp_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt,
                                    va_list ap);
ZR_API int zr_syslog_endpoint_identify_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                                  const char *fmt, va_list ap);

/* The endpoint tag callback formats the text from the stored (cut) fields, in argument
 * order, instead of the arguments themselves. Results: 1348 + the text length (a text
 * that does not fit is cut without a message); -1 for a null buf, private_len or fmt;
 * -2 when size is not larger than the record; -3 (-4 for 0x6509c609, -5 for any log id
 * that is no endpoint tag log id) when formatting fails. */
ZR_API int zr_syslog_endpoint_tag_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                             const char *fmt, va_list ap);

/* Names of the endpoint tag log types, indexed by type: "Unknown", "Login", "Logoff",
 * "Unexpected Logoff", "Forced Logoff", "Endpoint Tag Update", "Application Resource
 * Update". Writable, read without a lock. */
extern ZR_API const char *global_endpoint_tag_log_text[ZR_ENDPOINT_TAG_LOG_TYPE_COUNT];

/* Stores the endpoint tag log type of log_id (1-6, 0 for any other id) into *type;
 * nothing when type is null. */
ZR_API void zr_syslog_set_endpoint_tag_log_type(uint32_t *type, uint32_t log_id);
/* MSG_TR of the type's name; types outside 1-6 name "Unknown". */
ZR_API const char *zr_syslog_get_endpoint_tag_log_type_str(int type);

ZR_END_DECLS

#endif
