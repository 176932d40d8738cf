/* Per-log-id configuration (severity, status). */
#ifndef ZR_SYSLOG_LOGID_CONFIG_H
#define ZR_SYSLOG_LOGID_CONFIG_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

/* One log id's configuration; the unit of every operation and of the IPC reply. 76 bytes. */
typedef struct zr_logid_config {
    uint32_t log_id;
    uint32_t status;      /* enable status, as set by the configuring program */
    uint32_t severity;    /* 0-7 */
    uint8_t settings[64]; /* the configuring program's own settings, kept as given */
} zr_logid_config_t;

typedef struct zr_logid_config_node {
    zr_logid_config_t config;
    struct zr_logid_config_node *next;
    struct zr_logid_config_node **prev_next; /* the link that points at this node */
} zr_logid_config_node_t;

/* Storage of the queue's reader-writer lock: a pthread_rwlock_t inside the library,
 * opaque here so the header compiles under strict C11 without POSIX feature macros. */
typedef union zr_rwlock_storage {
    unsigned char bytes[56];
    long align;
} zr_rwlock_storage_t;

/* Insertion-ordered queue, at most ZR_LOGID_CONFIG_MAX nodes, guarded by lock. */
typedef struct zr_logid_config_queue {
    zr_logid_config_node_t *first;
    zr_logid_config_node_t **last_next; /* where the next node is linked */
    uint32_t count;
    zr_rwlock_storage_t lock;
} zr_logid_config_queue_t;

#define ZR_LOGID_CONFIG_MAX 128u

extern ZR_API zr_logid_config_queue_t g_logid_config_queue;

/* Empties the table, freeing its entries (library initialisation). */
ZR_API void logid_config_init(void);

/* Severity of the first entry for log_id, else the id's own bits 8-10. */
ZR_API uint32_t zr_syslog_get_severity(uint32_t log_id);
/* Status of the first entry for log_id, else 0. */
ZR_API uint32_t zr_syslog_get_status(uint32_t log_id);

/* 0 found (copied to out when out is not null), -1 not found. */
ZR_API int logid_config_get(uint32_t log_id, zr_logid_config_t *out);
/* Appends a copy: 0 added, 1 table full, -1 out of memory. */
ZR_API int logid_config_add(const zr_logid_config_t *rec);
/* Overwrites the first entry with rec->log_id: 0, or -1 not found. */
ZR_API int logid_config_update(const zr_logid_config_t *rec);
/* Removes the first entry with rec->log_id, copying it into *rec: 0, or -1 not found. */
ZR_API int logid_config_del(zr_logid_config_t *rec);
ZR_API uint32_t logid_config_get_count(void);

/* IPC handler of the configuration query: the request's first word is a log id; the
 * reply is its 76-byte record (all zero without an entry). A request shorter than a
 * word or a reply buffer shorter than a record answers status -1 and no reply.
 * Returns 0. */
ZR_API int logd_logid_config_msg_ipcmsg_handler(const void *request, uint32_t request_len, void *reply,
                                                uint32_t *reply_len, int32_t *status);

ZR_END_DECLS

#endif
