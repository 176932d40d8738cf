/* Event logs for the SGCC receivers, a policy-based routing log and a web surfing log:
 * sent as their daemons send them and shown with what their format callbacks lifted into
 * the private part. logd renders them for the servers that take them (S5000, S6000,
 * default). */
#include "demo_families.h"

#include <stdio.h>

#include "zr_syslog.h"

/* Prints the record the last send of this thread wrote: its log id, private part and
 * message. 1 when it was sent. */
static int show(const char *what, int sent)
{
    const zr_log_hdr_t *h = &log_send_buf.hdr;
    if (sent <= 0) {
        printf("%s: not sent (%d)\n", what, sent);
        return 0;
    }
    printf("%s 0x%08x, private part %u bytes, message: %s", what, h->log_id, h->private_len,
           log_send_buf.text + h->private_len);
    return 1;
}

static int login_and_device_events(void)
{
    int sent = show("login event", zr_syslog(0x421c0418, "administrator %s logged in from %s", "admin", "192.0.2.10"));
    if (sent) {
        const zr_event_log_hdr_t *e = (const zr_event_log_hdr_t *)log_send_buf.text;
        printf("  event record: field1 \"%.*s\", field2 \"%.*s\"\n", (int)sizeof e->field1, e->field1,
               (int)sizeof e->field2, e->field2);
    }
    sent += show("device state event", zr_syslog(0x44040607, "interface %s is %s", "ge0/1", "up"));
    sent += show("device information event", zr_syslog(0x4234060a, "device information"));
    return sent;
}

/* The routing daemon's arguments, in the order its format consumes them. */
static int pbr_log(void)
{
    return show("PBR log", zr_syslog(0x44243629, "%u %s %s %s %u %d %d %d %d %d %s %s %s %d %s %u %d",
                                     0x0a010101u, "radius1", "alice", "pc-7", 0x0a020202u, /* source, user, destination */
                                     40000, 80, 6, 11, 1,                 /* ports, protocol, subtype, app */
                                     "ethernet0/1", "trust-vr", "to-isp-b", 3, "ethernet0/2", 0x0a090909u, 0));
}

/* The URL filter's arguments: the request and its verdict. */
static int web_surfing_log(void)
{
    return show("web surfing log", zr_syslog(0x44383611, "%s %s %s %s %s %s %s %s", "10.1.1.10", "alice", "trust-vr",
                                             "www.example.com/news", "News", "GET", "permit", "category allowed"));
}

int demo_event_pbr_web_logs(void) { return login_and_device_events() + pbr_log() + web_surfing_log(); }
