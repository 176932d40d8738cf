/* Event logs for the SGCC receivers, a policy-based routing log and a web surfing log:
 * sent as their daemons send them, read back from the log FIFO, shown with what their
 * format callbacks lifted into the private part, and rendered for the servers that take
 * them. */
#include "demo_families.h"

#include <stdio.h>
#include <unistd.h>

#include "demo_readback.h"
#include "zr_syslog.h"

static const char *message_text(const zr_log_record_t *rec) { return rec->text + rec->hdr.private_len; }

/* The message for a server of one format type, printed; 1 when one was made. */
static int render(zr_log_record_t *rec, const char *server_name, uint16_t format_type)
{
    static char out[ZR_MESSAGE_BUF_SIZE];
    const int n = demo_render(rec, format_type, out);
    if (n <= 0) {
        printf("  -> %s: not sent (no form of this log for it)\n", server_name);
        return 0;
    }
    printf("  -> %s, %d bytes:\n     %.*s%s", server_name, n, n, out, out[n - 1] == '\n' ? "" : "\n");
    return 1;
}

/* Reads the record the last send wrote and prints its header and message. */
static int take(int fd, zr_log_record_t *rec, const char *what, int sent)
{
    if (sent <= 0 || demo_read_record(fd, rec) != 0) {
        printf("%s: not sent (%d)\n", what, sent);
        return -1;
    }
    printf("%s 0x%08x, private part %u bytes, message: %s", what, rec->hdr.log_id, rec->hdr.private_len,
           message_text(rec));
    return 0;
}

static int login_and_device_events(int fd, zr_log_record_t *rec)
{
    int ok = take(fd, rec, "login event", zr_syslog(0x421c0418, "administrator %s logged in from %s", "admin",
                                                    "192.0.2.10")) == 0;
    if (ok) {
        const zr_event_log_hdr_t *e = (const zr_event_log_hdr_t *)rec->text;
        printf("  event record: field1 \"%.*s\", field2 \"%.*s\"\n", (int)sizeof e->field1, e->field1,
               (int)sizeof e->field2, e->field2);
        ok &= render(rec, "SGCC S5000 server", ZR_FORMAT_SGCC_S5000);
        render(rec, "SGCC S6000 server", ZR_FORMAT_SGCC_S6000);
    }
    if (take(fd, rec, "device state event", zr_syslog(0x44040607, "interface %s is %s", "ge0/1", "up")) == 0)
        ok &= render(rec, "SGCC S6000 server", ZR_FORMAT_SGCC_S6000);
    else
        ok = 0;
    if (take(fd, rec, "device information event", zr_syslog(0x4234060a, "device information")) == 0)
        ok &= render(rec, "SGCC S6000 server", ZR_FORMAT_SGCC_S6000);
    else
        ok = 0;
    return ok;
}

/* The routing daemon's arguments, in the order its format consumes them. */
static int pbr_log(int fd, zr_log_record_t *rec)
{
    int sent = zr_syslog(0x44243629, "%u %s %s %s %u %d %d %d %d %d %s %s %s %d %s %u %d",
                         0x0a010101u, "radius1", "alice", "pc-7", 0x0a020202u, /* source, user, destination */
                         40000, 80, 6, 11, 1,                                   /* ports, protocol, subtype, app */
                         "ethernet0/1", "trust-vr", "to-isp-b", 3, "ethernet0/2", 0x0a090909u, 0);
    if (take(fd, rec, "PBR log", sent) != 0) return 0;
    return render(rec, "default server", ZR_FORMAT_DEFAULT);
}

/* The URL filter's arguments: the request and its verdict. */
static int web_surfing_log(int fd, zr_log_record_t *rec)
{
    int sent = zr_syslog(0x44383611, "%s %s %s %s %s %s %s %s", "10.1.1.10", "alice", "trust-vr",
                         "www.example.com/news", "News", "GET", "permit", "category allowed");
    if (take(fd, rec, "web surfing log", sent) != 0) return 0;
    return render(rec, "default server", ZR_FORMAT_DEFAULT);
}

int demo_event_pbr_web_logs(void)
{
    static zr_log_record_t rec;
    const int fd = demo_open_log_fifo();
    if (fd < 0) return -1;
    int ok = login_and_device_events(fd, &rec);
    ok &= pbr_log(fd, &rec);
    ok &= web_surfing_log(fd, &rec);
    close(fd);
    return ok ? 0 : -1;
}
