/* Address translation logs in the demo: a source NAT, a DS-Lite and a NAT444 session log,
 * each sent with its arguments in the order its format callback reads them, read back
 * from the log FIFO, and rendered as the log daemon renders it: the local text from the
 * stored record, and the messages for a default and a CUCC server. */
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "demo_families.h"
#include "zr_syslog.h"

#define NAT_SNAT_ID 0x4608362fu    /* source NAT, IPv4 */
#define NAT_DS_LITE_ID 0x4608362bu /* DS-Lite session start */
#define NAT_NAT444_ID 0x44243611u  /* NAT444 session start */

static int send_snat(void)
{
    return zr_syslog(NAT_SNAT_ID, "NAT: %s %s %s %s %u %s %s %s %u %d %d %d %s %d %u %d %d %s", "ge0/1", "ge0/2",
                     "trust", "untrust", 0xC0A8010Au, "radius1", "alice", "pc-7", /* source and its user */
                     0xCB00710Au, 51515, 443, 6, "trust-vr", ZR_TRAFFIC_SUBTYPE_SNAT, /* destination, ports */
                     0xC6336401u, 20001, 12, "001c-54ab-cdef"); /* translated to, rule, user's MAC */
}

static int send_ds_lite(void)
{
    return zr_syslog(NAT_DS_LITE_ID, "DS-Lite: %d %u %s %u %d %d %u %d", 17, 0xC0A8010Au, "2001:db8:a::1",
                     0xC6336401u, 5353, 30001, 0x08080808u, 53);
}

static int send_nat444(void)
{
    return zr_syslog(NAT_NAT444_ID, "NAT444: %d %u %u %d %d %u %d %u", 6, 0x0A000001u, 0xC6336401u, 40000, 1030,
                     0xCB00710Au, 443, (unsigned)time(NULL));
}

/* The record the send just wrote: one whole record per read, as each is written at once. */
static int read_record(int fd, zr_log_record_t *rec)
{
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) return -1;
    const ssize_t n = read(fd, rec, sizeof *rec);
    if (n < (ssize_t)ZR_LOG_HDR_SIZE || rec->hdr.magic != ZR_LOG_MAGIC || rec->hdr.text_len > ZR_LOG_TEXT_SIZE ||
        rec->hdr.private_len != ZR_TRAFFIC_LOG_HDR_SIZE || rec->hdr.private_len > rec->hdr.text_len)
        return -1;
    return 0;
}

/* The message for a server of this format type; prints it, or that the server gets none. */
static void print_for_server(zr_log_record_t *rec, uint16_t format_type, const char *name)
{
    static char out[ZR_MESSAGE_BUF_SIZE];
    zr_log_server_cfg_t server;
    struct tm tm;
    const time_t when = (time_t)rec->hdr.timestamp;
    localtime_r(&when, &tm);
    memset(&server, 0, sizeof server);
    server.facility = 16;
    server.format_type = format_type;
    snprintf(server.device_ipv4, sizeof server.device_ipv4, "%s", "192.0.2.1");
    rec->hdr.severity = zr_syslog_get_severity(rec->hdr.log_id);
    const int n = zr_fill_standard_log_2_buff(ZR_LOG_ID_TYPE(rec->hdr.log_id), rec, out, "SN2026DEMO", "", "fw-demo",
                                              "demo", &tm, when, &server, 0);
    if (n <= 0) {
        printf("  %-15s (none)\n", name);
        return;
    }
    printf("  %-15s %.*s%s", name, n, out, out[n - 1] == '\n' ? "" : "\n");
}

int demo_nat(void)
{
    static int (*const sends[])(void) = {send_snat, send_ds_lite, send_nat444};
    static const char *const names[] = {"source NAT", "DS-Lite", "NAT444 session start"};
    static zr_log_record_t rec;
    char path[300];
    int shown = 0;
    if (zr_platform_path(path, sizeof path, ZR_LOG_FIFO_BASE_PATH) < 0) return -1;
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    for (size_t i = 0; i < sizeof sends / sizeof sends[0]; i++) {
        if (sends[i]() <= 0 || read_record(fd, &rec) != 0) {
            printf("%s: not sent or not read back\n", names[i]);
            continue;
        }
        traffic_log_hdr nat;
        char local[512];
        memcpy(&nat, rec.text, sizeof nat);
        const int n = get_traffic_log_msg_str(rec.hdr.log_id, &nat, local, sizeof local);
        printf("%s, log id 0x%08x, subtype %u:\n  %-15s %s", names[i], rec.hdr.log_id, nat.subtype, "local text",
               n > 0 ? local : "(none)\n");
        print_for_server(&rec, ZR_FORMAT_DEFAULT, "default server");
        print_for_server(&rec, ZR_FORMAT_CUCC, "CUCC server");
        shown++;
    }
    close(fd);
    return shown == (int)(sizeof sends / sizeof sends[0]) ? 0 : -1;
}
