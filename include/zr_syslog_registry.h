/* Format and reformat callback registries, their contracts and the reformat context. */
#ifndef ZR_SYSLOG_REGISTRY_H
#define ZR_SYSLOG_REGISTRY_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "zr_syslog_record.h"

ZR_BEGIN_DECLS

/* Destination keys of the reformat registry. */
#define ZR_DEST_THREAT_BLOCK 5u
#define ZR_DEST_STANDARD 4u
#define ZR_DEST_THREAT_HEADER 11u
#define ZR_DEST_KV 12u

/* Format types (record format_type, server format type, third registry key). */
enum zr_log_format_type {
    ZR_FORMAT_DEFAULT = 0,
    ZR_FORMAT_SGCC_S5000 = 1, /* registry number of the S5000 family */
    ZR_FORMAT_SGCC_S6000 = 2, /* registry number of the S6000 family */
    ZR_FORMAT_CUCC = 3,
    ZR_FORMAT_SGWSM = 4,
    ZR_FORMAT_ZTNA = 5,
};

/* The log daemon's per-server settings, as far as the library reads them.
 * Byte positions are fixed; the gaps belong to the daemon. */
typedef struct zr_log_server_cfg {
    uint32_t facility;        /* 0: priority = facility * 8 + severity */
    uint32_t header_style;    /* 4: 4 selects the compact header */
    uint32_t header_flags;    /* 8: bit 0 RFC 3339 time, bit 1 host and priority tag */
    uint32_t compact_id_high; /* 12 */
    char device_ipv4[110];    /* 16: NUL-terminated text */
    uint8_t device_mac[6];    /* 126 */
    uint16_t format_type;     /* 132 */
    uint16_t standard_form;   /* 134 */
    uint8_t daemon_private[120]; /* the daemon's own members */
} zr_log_server_cfg_t;

/* Everything a reformat callback sees of one stored record and one server. 512 bytes. */
typedef struct zr_reformat_ctx {
    const zr_log_record_t *record;
    uint32_t log_type;
    struct tm record_tm;
    int64_t record_time;
    char device_tag[32];
    char host_name[64];
    char serial_number[32];
    char type_prefix[64];
    uint8_t short_header;
    uint8_t unused[11];
    char src_country[8];
    char src_city[64];
    char src_city_translated[40];
    char dst_country[8];
    char dst_city[64];
    char dst_city_translated[36];
    const zr_log_server_cfg_t *server;
} zr_reformat_ctx_t;

#ifdef __cplusplus
#define ZR_REGISTRY_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define ZR_REGISTRY_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
ZR_REGISTRY_STATIC_ASSERT(sizeof(zr_reformat_ctx_t) == 512, "reformat context is 512 bytes");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, log_type) == 8, "log_type at 8");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, record_tm) == 16, "record_tm at 16");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, record_time) == 72, "record_time at 72");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, device_tag) == 80, "device_tag at 80");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, type_prefix) == 208, "type_prefix at 208");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, short_header) == 272, "short_header at 272");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, src_country) == 284, "src_country at 284");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, dst_country) == 396, "dst_country at 396");
ZR_REGISTRY_STATIC_ASSERT(offsetof(zr_reformat_ctx_t, server) == 504, "server at 504");
#undef ZR_REGISTRY_STATIC_ASSERT

/* Format callback: writes the private part (its length into *private_len) and the
 * text into buf; returns private part + text length (without NUL), at most size - 1,
 * or -1. */
typedef int (*zr_log_format_cb)(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                const char *fmt, va_list ap);

/* Reformat callback: writes a complete message for one server into out; returns its
 * length without NUL, 0 when the log id is not rendered, negative on failure. */
typedef int (*zr_log_reformat_cb)(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                  uint16_t format_type);

/* Registry handles, null until the tables exist. */
extern ZR_API void *zr_syslog_log_format_cb_hashtbl;
extern ZR_API void *zr_syslog_log_reformat_cb_hashtbl;

ZR_API int zr_syslog_log_format_cb_hashtbl_init(void);
ZR_API int zr_syslog_register_log_format_cb(uint32_t log_id, zr_log_format_cb cb);
ZR_API zr_log_format_cb zr_syslog_loopup_log_format_cb(uint32_t log_id);
ZR_API int zr_syslog_log_format_cb_hashtbl_comp_func(const void *a, const void *b);

ZR_API int zr_syslog_log_reformat_cb_hashtbl_init(void);
ZR_API int zr_syslog_register_log_reformat_cb(uint32_t log_id, int dest, int format_type,
                                              zr_log_reformat_cb cb);
ZR_API zr_log_reformat_cb zr_syslog_lookup_log_reformat_cb(uint32_t log_id, uint32_t dest,
                                                           uint32_t format_type);
ZR_API int zr_syslog_log_reformat_cb_hashtbl_comp_func(const void *a, const void *b);

ZR_API uint32_t jhash2(const uint32_t *k, uint32_t length, uint32_t initval);
ZR_API int zr_syslog_key_hash(void);

/* Start-up only, like every table init, registration and module init here: they run on
 * the initialising thread before any other thread composes or renders a log. */
/* Creates both tables anew (freeing the earlier ones and their nodes): 0, or the first
 * failure (-1, with the console message of the table that could not be made). */
ZR_API int zr_syslog_log_cb_hashtbl_init(void);
/* Runs every module init of both vectors: 0, or the first failure (every init still runs;
 * a failed registration prints its own message). */
ZR_API int zr_syslog_all_pluggable_module_init(void);

typedef int (*zr_syslog_module_init_fn)(void);
extern ZR_API zr_syslog_module_init_fn zr_syslog_module_format_init_vectors[];
extern ZR_API zr_syslog_module_init_fn zr_syslog_module_reformat_init_vectors[];

/* Module init functions of the two vectors, in vector order. */
ZR_API int zr_syslog_event_log_format_init(void);
ZR_API int zr_syslog_traffic_session_log_format_init(void);
ZR_API int zr_syslog_traffic_nat_log_format_init(void);
ZR_API int zr_syslog_traffic_pbr_log_format_init(void);
ZR_API int zr_syslog_traffic_adc_log_format_init(void);
ZR_API int zr_syslog_traffic_web_surfing_log_format_init(void);
ZR_API int zr_syslog_health_check_log_format_init(void);
ZR_API int zr_syslog_sandbox_log_format_init(void);
ZR_API int zr_syslog_threat_log_format_init(void);
ZR_API int zr_syslog_nbc_log_format_init(void);
ZR_API int zr_syslog_data_security_log_format_init(void);
ZR_API int zr_syslog_endpoint_identify_log_format_init(void);
ZR_API int zr_syslog_epp_log_format_init(void);
ZR_API int zr_syslog_adc_security_log_format_init(void);
ZR_API int zr_syslog_endpoint_tag_log_format_init(void);

ZR_API int zr_syslog_event_log_reformat_init(void);
ZR_API int zr_syslog_traffic_session_log_reformat_init(void);
ZR_API int zr_syslog_traffic_nat_log_reformat_init(void);
ZR_API int zr_syslog_traffic_pbr_log_reformat_init(void);
ZR_API int zr_syslog_threat_log_reformat_init(void);
ZR_API int zr_syslog_health_check_log_reformat_init(void);

ZR_END_DECLS

#endif
