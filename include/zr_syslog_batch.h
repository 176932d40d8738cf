/* The asynchronous batch queue: logs formatted now, written to the log FIFO at a later flush. */
#ifndef ZR_SYSLOG_BATCH_H
#define ZR_SYSLOG_BATCH_H

#include <stdarg.h>
#include <stdint.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

#define ZR_SYSLOG_ASYNC_MAX 256

/* The queue: entries 0 .. zr_syslog_async_count - 1 are in use, in enqueue order. It has
 * no lock and belongs to one thread: enqueue and flush must not run at the same time. */
extern ZR_API uint16_t async_vsys_id[ZR_SYSLOG_ASYNC_MAX];
extern ZR_API uint32_t async_id[ZR_SYSLOG_ASYNC_MAX];
extern ZR_API uint32_t async_len[ZR_SYSLOG_ASYNC_MAX];          /* text bytes, private part included */
extern ZR_API uint32_t async_format_type[ZR_SYSLOG_ASYNC_MAX];  /* the enqueuing thread's format type */
extern ZR_API uint32_t async_private_len[ZR_SYSLOG_ASYNC_MAX];  /* from the format callback, else 0 */
extern ZR_API char *async_string[ZR_SYSLOG_ASYNC_MAX];          /* async_len + 1 bytes, ending in NUL */
extern ZR_API int zr_syslog_async_count;
/* Set by the owner; when not null it receives the count after every enqueue and flush. */
extern ZR_API int *dp_zr_syslog_async_count_pointer;

/* Formats the log now and queues its text: 0, or -1 when the queue is full (the log is
 * lost), the text is empty, the format callback fails or memory runs out. Makes no
 * system call and counts nothing. */
ZR_API int zr_vsyslog_async_directly(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap)
    ZR_PRINTF(3, 0);
ZR_API int zr_vsyslog_async(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap) ZR_PRINTF(3, 0);

/* Builds a record for every queued text, stamped with the flush time, writes each to the
 * log FIFO (or the write hook) and empties the queue. Every entry counts one send; one that
 * does not reach the FIFO or the hook also counts one drop. */
ZR_API void zr_syslog_async_flush(void);

ZR_END_DECLS

#endif
