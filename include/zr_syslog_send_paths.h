/* Special send paths: second CPU, standard fill, threat composer, local-database messages. */
#ifndef ZR_SYSLOG_SEND_PATHS_H
#define ZR_SYSLOG_SEND_PATHS_H

#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <time.h>

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

/* ---- Second CPU: a composed record with a u32 tag appended at its record length ---- */

/* Takes the record and its length including the tag; >= 0 means accepted. Set the hook at
 * start-up, before other threads send. */
typedef int (*zr_log_writetossm_fn)(void *record, uint32_t length, uint16_t destination);
extern ZR_API zr_log_writetossm_fn log_writetossm_func;
ZR_API void log_writetossm_func_set(zr_log_writetossm_fn hook);

/* Composes in the thread's send buffer and hands record + tag to the hook; its result or -1. */
ZR_API int zr_vsyslog_2scpu_va(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap,
                               uint16_t destination, uint32_t tag);
/* The same for a record already composed (length from its text_len); unused is ignored. */
ZR_API int zr_vsyslog_2scpu(void *record, uint32_t unused, uint32_t log_id, uint16_t destination,
                            uint32_t tag);
/* Stores *tag at record + offset: 0, or -1 when offset < 0 or offset + 4 > 34816. */
ZR_API int zr_vsyslog_2scpu_insert_tag(void *record, const uint32_t *tag, int offset);
/* Address of the tag of a tagged record of length bytes (record + length - 4); null when
 * length is below 4. */
ZR_API void *zr_vsyslog_2scpu_reject_tag(void *record, int length);

/* ---- Standard fill: compose, then render the remote message into out (34704 bytes) ---- */

/* 0 when a message was produced in out, else -1. The texts, time, record_time, server
 * and short_header go to zr_fill_standard_log_2_buff unchanged. */
ZR_API int zr_vsyslog_directly_va(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap,
                                  const char *serial_number, const char *type_prefix,
                                  const char *host_name, const char *device_tag, char *out,
                                  uint16_t unused, const struct tm *tm, uint64_t record_time,
                                  uint32_t severity, const zr_log_server_cfg_t *server,
                                  uint8_t short_header);
/* Renders a composed record: the message length (> 0) or -1. */
ZR_API int zr_vsyslog_directly_encap_buf(const zr_log_record_t *record, uint32_t unused_length, char *out,
                                         const char *serial_number, const char *type_prefix,
                                         const char *host_name, const char *device_tag,
                                         uint16_t unused, const struct tm *tm, uint64_t record_time,
                                         const zr_log_server_cfg_t *server, uint8_t short_header);

/* ---- Threat composer: a record in the caller's buffer, sent by the caller ---- */

/* Room the caller's buffer must have: header, threat private area, text area. */
#define ZR_THREAT_BUFFER_SIZE (ZR_LOG_HDR_SIZE + 3632u + ZR_LOG_TEXT_SIZE) /* 38448 */

/* Composes into buffer (ZR_THREAT_BUFFER_SIZE bytes). Without a format callback for the
 * log id the 3632 bytes after the header are the caller's threat record, left as they
 * are, and the text follows them. Resets the thread's format type to 0. 0 or -1. */
ZR_API int zr_vsyslog_threat(char *buffer, uint16_t vsys_id, uint32_t log_id, const char *fmt, ...);

/* ---- Local-database messages ---- */

#define ZR_LOCALDB_MSG_BUF_SIZE 524288u
#define ZR_LOCALDB_MSG_HDR_SIZE 32u
#define ZR_LOCALDB_MSG_DATA_MAX (ZR_LOCALDB_MSG_BUF_SIZE - ZR_LOCALDB_MSG_HDR_SIZE) /* 524256 */
#define ZR_LOCALDB_MSG_VERSION 1u

/* Header of a message on the local-database FIFO, host byte order; the data follows and
 * the message is padded to a multiple of 8 bytes. */
typedef struct zr_localdb_msg_hdr {
    uint32_t magic;         /* ZR_LOG_MAGIC */
    uint16_t vsys_id;
    uint16_t sender_app_id; /* low 16 bits of the sender's IPC identity */
    uint32_t msg_class;
    uint16_t msg_version;   /* ZR_LOCALDB_MSG_VERSION */
    uint16_t msg_kind;
    uint32_t data_len;
    uint32_t reserved;      /* not written */
    int64_t timestamp;      /* seconds since the epoch */
} zr_localdb_msg_hdr_t;

/* Serialises writes to log_localdb_fifo. */
extern ZR_API pthread_mutex_t zr_syslog_write_localdb_msg_fifo_lock;

/* The calling thread's message buffer (ZR_LOCALDB_MSG_BUF_SIZE bytes), made on first call
 * and freed when the thread ends; null when memory runs out. */
ZR_API char *zr_get_log_localdb_msg_send_buf(void);

/* 0 (a short write included, which is reported on the console); -1 data too long, a
 * negative length or null data, -2 clock failed, -3 FIFO cannot be opened, -4 write failed, -5 no buffer. */
ZR_API int zr_send_msg_2_localdb(uint16_t vsys_id, uint32_t msg_class, uint16_t msg_kind,
                                 const void *data, int data_len);

ZR_END_DECLS

#endif
