/* Records read back from the log FIFO and rendered for a remote server, as the log daemon
 * reads and renders them. */
#include "demo_readback.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* O_NONBLOCK lets the open return at once even when no process has the FIFO open for writing; a
   plain read-only open would hang until one did. The caller owns the descriptor and closes it. */
int demo_open_log_fifo(void)
{
    char path[300];
    if (zr_platform_path(path, sizeof path, ZR_LOG_FIFO_BASE_PATH) < 0) {
        fprintf(stderr, "zr_demo: no path for the log FIFO\n");
        return -1;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) fprintf(stderr, "zr_demo: cannot open %s: %s\n", path, strerror(errno));
    return fd;
}

/* Reads exactly len bytes, waiting up to 5 s for each part. */
static int read_full(int fd, void *buf, size_t len)
{
    size_t got = 0;
    while (got < len) {
        ssize_t r = read(fd, (char *)buf + got, len - got);
        if (r > 0) {
            got += (size_t)r;
            continue;
        }
        /* EAGAIN and EINTR only mean nothing could be read yet, so the loop polls and carries on
           from got; a record arriving in pieces is joined. */
        if (r < 0 && errno != EAGAIN && errno != EINTR) return -1;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return -1;
    }
    return 0;
}

int demo_read_record(int fd, zr_log_record_t *rec)
{
    if (read_full(fd, &rec->hdr, sizeof rec->hdr) != 0) return -1;
    /* These checks come before the text is read because text_len sizes that read into rec->text.
       private_len must stay below text_len, so at least one byte follows the private part. */
    if (rec->hdr.magic != ZR_LOG_MAGIC || rec->hdr.text_len == 0 || rec->hdr.text_len > ZR_LOG_TEXT_SIZE ||
        rec->hdr.private_len >= rec->hdr.text_len) {
        fprintf(stderr, "zr_demo: malformed record on the FIFO\n");
        return -1;
    }
    /* The record length counts the header, which has already been consumed, so its size is taken
       off; the next call then starts on the following header. */
    return read_full(fd, rec->text, zr_log_record_len(rec->hdr.text_len) - ZR_LOG_HDR_SIZE);
}

void demo_server(zr_log_server_cfg_t *server, uint16_t format_type)
{
    static const uint8_t mac[6] = {0x00, 0x1c, 0x54, 0xab, 0xcd, 0xef};
    memset(server, 0, sizeof *server);
    server->facility = 23;
    server->format_type = format_type;
    snprintf(server->device_ipv4, sizeof server->device_ipv4, "%s", "192.0.2.1");
    memcpy(server->device_mac, mac, sizeof mac);
}

int demo_render(zr_log_record_t *rec, uint16_t format_type, char *out)
{
    zr_log_server_cfg_t server;
    struct tm tm;
    const time_t when = (time_t)rec->hdr.timestamp;
    localtime_r(&when, &tm);
    demo_server(&server, format_type);
    /* This overwrites the severity in the caller's record, so rec differs after the call. */
    rec->hdr.severity = zr_syslog_get_severity(rec->hdr.log_id);
    return zr_fill_standard_log_2_buff(ZR_LOG_ID_TYPE(rec->hdr.log_id), rec, out, "SN2026DEMO", "", "fw-demo", "demo",
                                       &tm, when, &server, 0);
}
