/* Per-type send and drop counters. */
#ifndef ZR_SYSLOG_COUNTER_H
#define ZR_SYSLOG_COUNTER_H

#include "zr_syslog_platform.h"
#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

/* One counter; also the element of the show reply. 88 bytes. */
typedef struct zr_syslog_log_counter {
    char name[64];        /* NUL-terminated label */
    uint64_t send_count;  /* logs counted as sent */
    uint64_t drop_count;  /* logs counted as dropped */
    uint32_t shown;       /* non-zero: included in the show reply */
    uint8_t unused[4];
} zr_syslog_log_counter_t;

/* Counter array: 0-28 by log type (3 and 14 unused), 29-36 traffic subtypes 0-7,
 * 37-39 data security subtypes 0-2. */
#define ZR_SYSLOG_LOG_COUNTER_NUM 40
#define ZR_SYSLOG_TRAFFIC_COUNTER_BASE 29
#define ZR_SYSLOG_DATA_SECURITY_COUNTER_BASE 37
/* Largest show reply: the count word, the total and 29 type entries. */
#define ZR_SYSLOG_LOG_COUNTER_SHOW_MAX (4u + 30u * 88u)

/* Null until a counter initialisation points them at counters. */
extern ZR_API zr_syslog_log_counter_t *zr_syslog_log_total_counter;
extern ZR_API zr_syslog_log_counter_t *zr_syslog_log_counter; /* ZR_SYSLOG_LOG_COUNTER_NUM entries */

/* 1 when the platform produces logs of this type (and subtype for 3 and 14), else 0. */
ZR_API int zr_syslog_is_log_type_support(uint32_t type, int subtype);
/* Counter index of a log id, -1 when it counts nowhere. */
ZR_API int zr_syslog_get_log_counter_index(uint32_t log_id);

/* Start-up only. Module 4 and 5 keep no counters; everyone else gets the process counters
 * (zeroed again by a later call). 0. */
ZR_API int zr_syslog_log_counter_init(int module);
/* Count one sent / dropped log: -1 for a log id without counter, else 0. */
ZR_API int zr_syslog_log_send_add(uint32_t log_id);
ZR_API int zr_syslog_log_drop_add(uint32_t log_id);
/* Writes the show reply (u32 count, then count 88-byte entries) into reply; 0, or -1
 * when it does not fit in capacity bytes (nothing is written then). */
ZR_API int zr_syslog_log_counter_show(const void *request, uint8_t *reply, uint32_t capacity);
/* Zeroes the total and the type counters 0-28. 0. */
ZR_API int zr_syslog_log_counter_clear(void);
/* 1 for a counter request that clears, else 0: the test that makes the clear (and only
 * the clear) an administrative request when the handler below is registered with
 * zr_ipc_endpoint_on_admin. */
ZR_API int zr_syslog_log_counter_request_is_clear(const void *request, uint32_t request_len);
/* IPC handler of the administrative counter request: first byte 1 clears (88-byte
 * zero reply), anything else shows. An empty request or a reply buffer too small
 * answers status -1 and no reply. Returns 0. */
ZR_API int zr_syslog_log_counter_show_handler(const void *request, uint32_t request_len, void *reply,
                                              uint32_t *reply_len, int32_t *status);

ZR_END_DECLS

#endif
