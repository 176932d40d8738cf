/* Cross-card forwarding: logs sent to the log daemon of another card (the master card
 * above all) over the appliance IPC, and the fetch of a file from another card. */
#ifndef ZR_SYSLOG_FORWARD_H
#define ZR_SYSLOG_FORWARD_H

#include <stdint.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

/* IPC message types of the forwarded logs and of the file fetch. */
#define ZR_FORWARD_TEXT_MSG_TYPE 250u    /* zr_syslog_2_remote, zr_syslog_2_remote_ex */
#define ZR_FORWARD_VSYS_MSG_TYPE 326u    /* zr_vsyslog_2_remote */
#define ZR_FILE_FETCH_MSG_TYPE 211u
/* Service of the file service in a card's identity: mktipcid(slot + 1, component, 17). */
#define ZR_FILE_SERVICE_ID 17

/* Card slots are zero-based; the log daemon of slot s is mktipcid(s + 1, 0, 4). The
 * forwarding calls are fire-and-forget: they return no status, retry nothing and count
 * nothing. A forwarded text ends in an added newline and a NUL. */

/* Forwards text (read within its buffer of text_size bytes) with the caller's sender id
 * and the log id's default severity; message type 250. A null text sends nothing. */
ZR_API void zr_syslog_2_remote(int slot, uint16_t vsys_id, uint32_t log_id, uint16_t sender_app_id,
                               const char *text, int text_size);
/* Forwards a record already built, length >= 1 bytes, with a NUL as its last byte (added
 * when it has none); message type 250. */
ZR_API void zr_syslog_2_remote_ex(int slot, const void *record, int length);
/* As zr_syslog_2_remote with sender id 0 and no severity; message type 326. */
ZR_API void zr_vsyslog_2_remote(uint16_t vsys_id, int slot, uint32_t log_id, const char *text, int text_size);
/* Formats into 128 bytes and forwards to the master card (zr_syslog_2_remote). */
ZR_API void zr_syslog_2_master(uint16_t vsys_id, uint32_t log_id, const char *fmt, ...) ZR_PRINTF(3, 4);
/* Formats into 512 bytes and forwards to the master card (zr_vsyslog_2_remote); 0, or -1
 * when fmt is null. */
ZR_API int zr_vsyslog_2_master(uint16_t vsys_id, uint32_t log_id, const char *fmt, ...) ZR_PRINTF(3, 4);

/* Copies the file remote_path of card slot + 1 (its file service, with the component
 * given) in chunks of at most 3072 bytes, appending to local_path (created with mode
 * 0600). Stops at the first error with a message on the console; a partly written local
 * file stays. Returns 0 in every case. */
ZR_API int zr_syslog_get_subcard_file(int slot, int component, const char *remote_path, const char *local_path);

ZR_END_DECLS

#endif
