/* Logs appended as text lines to the flash log file, without the log daemon. */
#ifndef ZR_SYSLOG_FLASH_H
#define ZR_SYSLOG_FLASH_H

#include <stdint.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

#define ZR_FLASH_LOG_DIR "/flash/log/"
#define ZR_FLASH_LOG_FILE "/flash/log/log_buffered.log"
#define ZR_FLASH_LOG_LINE_MAX 34815 /* newline included */

/* Appends "<log id> YYYY-MM-DD hh:mm:ss: <message>\n" (local time) to the flash log file
 * (under $ZR_SYSLOG_ROOT), creating its directory and the file when missing. Writers of
 * all processes take turns through a lock on the file; a call waits up to about 3 seconds
 * for it. The message is cut so that the line fits ZR_FLASH_LOG_LINE_MAX bytes. Returns the
 * message length as vsnprintf reports it (before any cut), 0 when the file cannot be opened
 * or the local time is unknown, -1 when the file cannot be locked or streamed (or fmt is
 * null), or vsnprintf's negative result. */
ZR_API int zr_syslog_to_file(uint32_t log_id, const char *fmt, ...) ZR_PRINTF(2, 3);

ZR_END_DECLS

#endif
