/* Log identifier fields, the binary log record and the thread-local send state. */
#ifndef ZR_SYSLOG_RECORD_H
#define ZR_SYSLOG_RECORD_H

#include <stdint.h>
#include <time.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

/* Bit fields of a 32-bit log id: always (id >> shift) & mask on the unsigned value. */
#define ZR_LOG_ID_MODULE(id) ((((uint32_t)(id)) >> 24) & 63u)
#define ZR_LOG_ID_SUBMODULE(id) ((((uint32_t)(id)) >> 18) & 63u)
#define ZR_LOG_ID_TYPE(id) ((((uint32_t)(id)) >> 12) & 63u)
#define ZR_LOG_ID_SEVERITY(id) ((((uint32_t)(id)) >> 8) & 7u)
#define ZR_LOG_ID_INDEX(id) (((uint32_t)(id)) & 255u)

#define ZR_LOG_TYPE_MAX 28u              /* log types 0..28 are valid */
#define ZR_DEBUG_LOG_ID 0x40004700u      /* debug output */
#define ZR_FAILURE_REPORT_LOG_ID 0x41040300u /* repeated send failures */

#define ZR_LOG_MAGIC 0xababcdcdu
#define ZR_LOG_HDR_SIZE 112u
#define ZR_LOG_TEXT_SIZE 34704u
#define ZR_LOG_RECORD_MAX 34816u

/* The fixed 112-byte record header, host byte order. */
typedef struct zr_log_hdr {
    uint32_t magic;          /* ZR_LOG_MAGIC */
    uint32_t log_id;
    uint16_t vsys_id;
    uint16_t sender_app_id;  /* low 16 bits of the sender's IPC identity */
    uint32_t text_len;       /* private part + text + newline + NUL */
    int64_t timestamp;       /* seconds since the epoch */
    uint32_t reserved;
    uint32_t private_len;    /* binary private part at the start of the text area */
    uint32_t severity;
    uint32_t format_type;
    char admin_user[32];
    char ip_addr[40];
} zr_log_hdr_t;

/* A whole record: header then text area (private part, message, newline, NUL). */
typedef struct zr_log_record {
    zr_log_hdr_t hdr;
    char text[ZR_LOG_TEXT_SIZE];
} zr_log_record_t;

/* Bytes a record with this text length occupies: 112 + text_len rounded up to 8. */
static inline uint32_t zr_log_record_len(uint32_t text_len)
{
    return (text_len + 119u) & ~7u;
}

/* Thread-local send state. */
extern ZR_API ZR_THREAD_LOCAL zr_log_record_t log_send_buf;
extern ZR_API ZR_THREAD_LOCAL int log_format_type;
extern ZR_API ZR_THREAD_LOCAL int thread_log_fifo;
extern ZR_API ZR_THREAD_LOCAL char *log_localdb_msg_send_buf;

/* Ends the text of a filled text area: n bytes used (private part included),
 * 1 <= n <= 34703. Writes the newline and NUL and returns the new text_len. */
ZR_API uint32_t zr_log_text_terminate(char *text, uint32_t n);

/* Timestamp source with the contract of time(2); null means the system clock. Set it at
 * start-up, before other threads send. */
typedef time_t (*zr_syslog_timestamp_cb_t)(time_t *out);
extern ZR_API zr_syslog_timestamp_cb_t zr_syslog_timestamp_cb;
ZR_API void zr_syslog_set_timestamp_cb(zr_syslog_timestamp_cb_t cb);

/* Writes log_id, vsys_id, severity and the timestamp (callback or clock).
 * 0, or -1 when the time source fails. */
ZR_API int vsyslog_hdr_init(zr_log_hdr_t *header, uint16_t vsys_id, uint32_t log_id, uint32_t severity);

ZR_END_DECLS

#endif
