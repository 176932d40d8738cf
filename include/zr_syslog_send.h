/* Library initialisation, FIFO endpoints, the send entries and send-failure accounting. */
#ifndef ZR_SYSLOG_SEND_H
#define ZR_SYSLOG_SEND_H

#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

/* ---- Device identity (filled at initialisation, read by the customer headers) ---- */

/* 172 bytes, zero-filled when made. */
typedef struct zr_log_device_info {
    char company_short_name[32]; /* vendor short name, at most 31 characters */
    uint32_t device_type;        /* 1 firewall/virtual firewall, 3 NIPS, 4 IDS, 0 other */
    uint32_t header_kind;        /* kind of the last S6000 header built */
    uint8_t unused[116];
    char software_version[16];   /* at byte 156, at most 15 characters */
} zr_log_device_info_t;

extern ZR_API zr_log_device_info_t *log_device_info;          /* null until made */
extern ZR_API const char *zr_syslog_device_name_sgcc_s5000;   /* "FW" or "NIPS" */

/* Start-up only. 0, or -1 when memory runs out. The first call makes the record; a later
 * one zero-fills and fills the same record again and points log_device_info at it. */
ZR_API int zr_syslog_device_info_init(void);

/* ---- FIFO endpoints ---- */

#define ZR_LOG_FIFO_BASE_PATH "/etc/logfifo"
#define ZR_LOG_FIFO_PATH_SIZE 64
#define ZR_LOG_FIFO_PIPE_SIZE 5242880

/* Paths as the appliance names them; they resolve under $ZR_SYSLOG_ROOT when it is set. */
extern ZR_API char log_fifo_path[ZR_LOG_FIFO_PATH_SIZE];
extern ZR_API char log_localdb_fifo_path[ZR_LOG_FIFO_PATH_SIZE];
/* -1 while closed. The sends that open log_fifo also follow its path: at the first record of
 * each second (record time) and after a failed write, a log_fifo whose path now names another
 * FIFO (the log daemon made it anew) is replaced by a write-only descriptor of that FIFO. */
extern ZR_API int log_fifo;
extern ZR_API int log_localdb_fifo; /* -1 while closed */

/* Serialises every write of a record to log_fifo and its lazy open. */
extern ZR_API pthread_mutex_t zr_syslog_write_fifo_lock;

/* Start-up calls: the initialisation entries, zr_syslog_localdb_init, the device record
 * and the registrations below run once on the main thread before any other thread sends
 * (they take no lock). Running an entry again reuses or frees what the earlier run built. */

/* Ordinary daemons; module id 4 is the log daemon itself, 58 the "_wafd" FIFO. */
ZR_API void zr_syslog_init(int module_id);
/* Numbered instances: "/etc/logfifo_<instance>"; the first argument is ignored. */
ZR_API void dp_syslog_init(int ignored, int instance);
/* WAF capture instances: "/etc/logfifo_waftapd<instance>"; the first argument is ignored. */
ZR_API void waftapd_syslog_init(int ignored, int instance);

/* Creates and opens a FIFO of the calling thread at path; 0 or -1. */
ZR_API int zr_syslog_thread_fifo_init(int module_id, const char *path);
/* The calling thread's own FIFO descriptor, -1 when none. */
ZR_API int zr_syslog_thread_fifo_get(void);
/* Start-up only. */
ZR_API void zr_syslog_localdb_init(void);
/* Closes log_fifo: the result of close, or -1 when nothing was open. */
ZR_API int zr_syslog_release(void);

typedef int (*zr_dp_counter_init_fn)(int instance);
extern ZR_API zr_dp_counter_init_fn dp_syslog_counter_init_func;
/* Start-up only, before dp_syslog_init. */
ZR_API void dp_syslog_counter_init_func_register(zr_dp_counter_init_fn fn);

extern ZR_API uint32_t distributed_src_ip;
ZR_API void zr_set_distributed_srcip(uint32_t ip);
ZR_API uint32_t zr_get_distribued_srcip(void);
ZR_API void zr_syslog_config(void);

/* ---- Send entries ----
 * FIFO sends return the bytes written (normally the record length) or -1; the entries
 * that see the log daemon (IPC identity 4) hand the record to the self log handler.
 * A null format is a failed composition: -1, counted as a drop, nothing written.
 * The process send (zr_vsyslog_va, under every entry but the per-thread ones) counts each
 * call as a send and each record that does not reach the write hook or the FIFO whole (open
 * or write error, no room left, a partial write) as a drop, so send - drop is what arrived. */

ZR_API int zr_syslog(uint32_t log_id, const char *fmt, ...) ZR_PRINTF(2, 3);
ZR_API int zr_vsyslog(uint16_t vsys_id, uint32_t log_id, const char *fmt, ...) ZR_PRINTF(3, 4);
ZR_API int zr_syslog_va(uint32_t log_id, const char *fmt, va_list ap) ZR_PRINTF(2, 0);
ZR_API int zr_vsyslog_va(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap) ZR_PRINTF(3, 0);
ZR_API int zr_syslog_with_format_type(uint32_t format_type, uint32_t log_id, const char *fmt, ...)
    ZR_PRINTF(3, 4);
ZR_API int zr_vsyslog_with_format_type(uint16_t vsys_id, uint32_t format_type, uint32_t log_id,
                                       const char *fmt, ...) ZR_PRINTF(4, 5);
ZR_API int zr_thread_vsyslog(uint16_t vsys_id, uint32_t log_id, const char *fmt, ...) ZR_PRINTF(3, 4);
ZR_API int zr_thread_vsyslog_va(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
    ZR_PRINTF(3, 0);

/* Writes a record the caller built to log_fifo (never opens it); bytes written or -1. */
ZR_API int zr_syslog_buf_write(const void *record, uint32_t length);
/* Minimal send for testing the FIFO: no format callback, no counters. */
ZR_API int zr_syslog_test(uint32_t log_id, const char *fmt, ...) ZR_PRINTF(2, 3);

/* ---- Hooks (set once at start-up, before other threads send; null removes) ---- */

/* Takes a composed record of `length` bytes; >= 0 means it was taken. */
typedef int (*zr_log_write_fn)(const void *record, uint32_t length);
/* The log daemon's handler of its own logs; its result is not used. */
typedef int (*zr_self_log_handler_fn)(const void *record, uint32_t length);

extern ZR_API zr_log_write_fn log_write_func;
extern ZR_API zr_self_log_handler_fn self_log_msg_handler;
ZR_API void log_write_func_set(zr_log_write_fn hook);
ZR_API void zr_set_self_log_handler(zr_self_log_handler_fn handler);

/* ---- Send-failure accounting ---- */

/* Partial-write report, at most once every 300 seconds; kind 3 from the sends, 1 from
 * zr_syslog_buf_write and zr_syslog_test. */
ZR_API void zr_syslog_write_error_print(const void *record, uint32_t expected, uint32_t written, int kind);
/* Counts one failed record; 0 when it sent a failure summary to the log daemon, else -1. */
ZR_API int zr_syslog_send_failed_log_by_tipc(const void *record);
/* Failures counted in the current window. */
ZR_API int zr_get_log_fail_count(void);

ZR_END_DECLS

#endif
