/* Records read back from the log FIFO and rendered for a remote server, as the log daemon
 * reads and renders them: what the demo's readers share. */
#ifndef ZR_DEMO_READBACK_H
#define ZR_DEMO_READBACK_H

#include <stdint.h>

#include "zr_syslog.h"

/* The process log FIFO under the private root, opened for reading without blocking; -1
 * (said on stderr) when it cannot be. */
int demo_open_log_fifo(void);

/* The next whole record on fd, waiting up to 5 s for each part: 0, or -1 when none came or
 * its header is malformed (said on stderr). */
int demo_read_record(int fd, zr_log_record_t *rec);

/* The demo's remote server of a format type: facility 23, device address 192.0.2.1, MAC
 * 00-1c-54-ab-cd-ef. */
void demo_server(zr_log_server_cfg_t *server, uint16_t format_type);

/* The dispatch's message of rec for the demo's server of format_type, into out (room for
 * ZR_MESSAGE_BUF_SIZE bytes); the configured severity is stamped first, as the log daemon
 * stores it. Its length, or <= 0 when that server gets no form of this log. */
int demo_render(zr_log_record_t *rec, uint16_t format_type, char *out);

#endif
