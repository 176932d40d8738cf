/* The demo daemon: a daemon of the appliance that logs through the library to the
 * log daemon. logd runs under $ZR_SYSLOG_ROOT and has made the log FIFO (zr_demo_run
 * starts both). It sends one log of every family the library has, through each send
 * entry, and prints what the library put into the records; logd stores them and
 * renders them for its remote servers. Before that a line card forwards a log to the
 * master card's log daemon and an administrator switches a debug switch on over IPC;
 * after it a queued batch is flushed and a line goes to the flash file.
 *
 *   zr_demo [--step N] [--report-fd FD]
 *
 * --step: the number of the driver's step this run is, for the headings ("N.1", ...).
 * --report-fd: gets "fifo <records> forwarded <logs>\n" at the end: how many records
 * went onto the log FIFO and how many logs to the master card, for the driver to wait
 * until logd has them all. The exit status is 0 when every send succeeded. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "demo_cards.h"
#include "demo_families.h"
#include "zr_syslog.h"

#define DEMO_MODULE 25
#define DEMO_EVENT_ID 0x421c0420u  /* an event log without a format callback */
#define DEMO_THREAT_PLAIN_ID 0x460c9412u /* no format callback: record in the caller's buffer */
#define DEMO_THREAT_CB_ID 0x54049401u    /* the record pointer is the tenth argument */
#define DEMO_SESSION_ID 0x44243640u      /* IPv4 session start with the user */
#define DEMO_ZTNA_SESSION_ID 0x4424365bu /* the same for ZTNA receivers */
#define DEMO_SENDS 10
#define DEMO_BATCH 3

/* ---- output: a heading per step ---- */

static int driver_step;

static void step(const char *title)
{
    static int number;
    number++;
    if (driver_step > 0)
        printf("\n== %d.%d %s ==\n", driver_step, number, title);
    else
        printf("%s== %d. %s ==\n", number > 1 ? "\n" : "", number, title);
}

/* ---- the logs ---- */

static int send_caller_built(void)
{
    static zr_log_record_t rec;
    const char *msg = "caller-built record, written as it is";
    memset(&rec, 0, sizeof rec);
    rec.hdr.magic = ZR_LOG_MAGIC;
    if (vsyslog_hdr_init(&rec.hdr, 1, 0x4424360a, 6) != 0) return -1;
    memcpy(rec.text, msg, strlen(msg));
    rec.hdr.text_len = zr_log_text_terminate(rec.text, (uint32_t)strlen(msg));
    return zr_syslog_buf_write(&rec, zr_log_record_len(rec.hdr.text_len));
}

/* ---- threat logs ---- */

/* What a detection saw: who, which service, what kind of threat, what was done about it. */
struct threat_story {
    const char *name;
    uint8_t engine;           /* 1 IPS, 8 DECEPTION */
    const char *app;          /* the service attacked */
    uint16_t dst_port;        /* its port */
    uint32_t type, subtype;   /* e.g. 2 Attack / 5 Web Attack */
    uint8_t action;           /* 1 log-only, 5 Block */
    uint32_t rule_id;
    const char *payload;      /* the captured bytes */
};

static const struct threat_story traversal = {
    "Directory traversal attempt", 1, "HTTP", 80, 2, 5, 5, 100203,
    "GET /cgi-bin/../../etc/passwd HTTP/1.1",
};
static const struct threat_story ssh_lure = {
    "SSH lure touched", 8, "SSH", 22, 1, 1, 1, 800022, "SSH-2.0-scanner_1.0",
};

static void fill_threat(zr_threat_log_hdr_t *t, const struct threat_story *story)
{
    static const uint8_t src[4] = {198, 51, 100, 7}, dst[4] = {203, 0, 113, 5};
    memset(t, 0, sizeof *t);
    t->engine = story->engine;
    t->protocol = 6; /* TCP */
    t->src_port = 40312;
    t->dst_port = story->dst_port;
    t->dst2_port = story->dst_port;
    t->severity = 3;
    t->action = story->action;
    t->threat_type = story->type;
    t->threat_subtype = story->subtype;
    t->rule_id = story->rule_id;
    t->src_family = 2;
    memcpy(t->src_addr, src, sizeof src);
    t->dst_family = 2;
    memcpy(t->dst_addr, dst, sizeof dst);
    t->dst2_family = 2;
    memcpy(t->dst2_addr, dst, sizeof dst);
    snprintf(t->src_zone, sizeof t->src_zone, "%s", "untrust");
    snprintf(t->dst_zone, sizeof t->dst_zone, "%s", "dmz");
    snprintf(t->app_name, sizeof t->app_name, "%s", story->app);
    snprintf(t->threat_name, sizeof t->threat_name, "%s", story->name);
    t->payload_len = (uint32_t)strlen(story->payload);
    memcpy(t->payload, story->payload, t->payload_len);
}

/* A caller-owned buffer for the threat composer: header, threat record, text. */
static union {
    zr_log_record_t rec; /* alignment for the header */
    char bytes[ZR_THREAT_BUFFER_SIZE];
} threat_buf;

/* Composed in our own buffer: the record goes behind the header, the text after it. */
static int send_threat_from_buffer(void)
{
    zr_threat_log_hdr_t threat;
    fill_threat(&threat, &traversal);
    memcpy(threat_buf.bytes + ZR_LOG_HDR_SIZE, &threat, sizeof threat);
    if (zr_vsyslog_threat(threat_buf.bytes, 4, DEMO_THREAT_PLAIN_ID, "IPS: %s from %s blocked",
                          threat.threat_name, "198.51.100.7") != 0)
        return -1;
    return zr_syslog_buf_write(threat_buf.bytes, zr_log_record_len(threat_buf.rec.hdr.text_len));
}

/* Passed by pointer: the format callback copies it into the private part. The
 * text consumes every argument from the first; "%.0s" passes over the pointer. */
static int send_threat_by_pointer(void)
{
    zr_threat_log_hdr_t threat;
    fill_threat(&threat, &ssh_lure);
    return zr_syslog(DEMO_THREAT_CB_ID, "DECEPTD: lure %s on port %d%.0s%.0s%.0s%.0s%.0s%.0s%.0s%.0s",
                     "ssh-lure", threat.dst_port, "", "", "", "", "", "", "", (const char *)(const void *)&threat);
}

/* ---- traffic session logs: the daemon's arguments, in the order its format consumes them ---- */

static int send_session(uint32_t log_id)
{
    return zr_syslog(log_id, "%u %s %s %s %s %d %s %u %d %s %d %d %u %d %s %s %s %d %s %d %s",
                     0xC0A80101u, "radius1", "alice", "pc-7", "001c-54ab-cdef", 40000, "lan", /* source */
                     0x0A000002u, 443, "wan",                                                  /* destination */
                     6, 1, 12u, 2,                          /* protocol, subtype, policy, action */
                     "trust-vr", "trust", "untrust", 0, "allow-web", 2, "www.example.com");
}

static void *worker_main(void *arg)
{
    int *result = arg;
    *result = zr_thread_vsyslog(2, DEMO_EVENT_ID, "worker thread %d reporting", 1);
    return NULL;
}

/* --step N, --report-fd FD: 0, or -1 for anything else. */
static int parse_arguments(int argc, char **argv, int *report_fd)
{
    for (int i = 1; i < argc; i++) {
        if (i + 1 < argc && strcmp(argv[i], "--step") == 0)
            driver_step = atoi(argv[++i]);
        else if (i + 1 < argc && strcmp(argv[i], "--report-fd") == 0)
            *report_fd = atoi(argv[++i]);
        else
            return -1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    pthread_t worker;
    static const char *const send_names[DEMO_SENDS] = {
        "zr_syslog", "zr_vsyslog", "zr_syslog_with_format_type", "zr_thread_vsyslog", "zr_syslog_test",
        "zr_syslog_buf_write", "zr_vsyslog_threat", "zr_syslog (threat pointer)",
        "zr_syslog (session)", "zr_syslog (ZTNA session)",
    };
    int results[DEMO_SENDS] = {0}, sent = 0, report_fd = -1;

    if (parse_arguments(argc, argv, &report_fd) != 0) {
        fprintf(stderr, "usage: zr_demo [--step N] [--report-fd FD]\n");
        return 2;
    }
    step("Initialise the library as a daemon of the appliance");
    zr_platform_configure("app_id=25"); /* the IPC identity of every thread */
    zr_syslog_init(DEMO_MODULE);
    if (log_fifo < 0) {
        fprintf(stderr, "zr_demo: no log FIFO at %s (is logd running under $ZR_SYSLOG_ROOT?)\n", log_fifo_path);
        return 1;
    }
    printf("log FIFO %s open; logd reads it\n", log_fifo_path);

    /* Other processes first, while this one has a single thread. */
    step("A line card forwards a log to the master card's log daemon; a debug switch over IPC");
    const int forwarded = demo_forward_to_master(DEMO_EVENT_ID) == 0;
    int others_ok = demo_switch_debug_over_ipc(25) == 0;

    step("Security logs with fixed records: one of each family, the fields of the record it sent");
    const int security_sent = demo_security_records();

    step("Send one log through each send entry");
    results[0] = zr_syslog(DEMO_EVENT_ID, "administrator %s logged in from %s", "admin", "192.0.2.10");
    results[1] = zr_vsyslog(3, DEMO_EVENT_ID, "virtual system %d: policy %s changed\n", 3, "allow-web");
    results[2] = zr_syslog_with_format_type(ZR_FORMAT_SGCC_S6000, DEMO_EVENT_ID, "a record for S6000 receivers");
    pthread_create(&worker, NULL, worker_main, &results[3]);
    pthread_join(worker, NULL);
    results[4] = zr_syslog_test(DEMO_EVENT_ID, "zr_syslog_test probe");
    results[5] = send_caller_built();
    results[6] = send_threat_from_buffer();
    results[7] = send_threat_by_pointer();
    results[8] = send_session(DEMO_SESSION_ID);
    results[9] = send_session(DEMO_ZTNA_SESSION_ID);
    const int debug_sent = demo_debug_print() > 0;
    const int batched = demo_batch(DEMO_EVENT_ID, DEMO_BATCH);
    for (int i = 0; i < DEMO_SENDS; i++) {
        if (results[i] > 0)
            printf("%-28s %4d bytes written\n", send_names[i], results[i]);
        else
            printf("%-28s failed (%d)\n", send_names[i], results[i]);
        sent += results[i] > 0;
    }

    step("Event logs for the SGCC receivers, a PBR and a web surfing log: what their format callbacks kept");
    const int events_sent = demo_event_pbr_web_logs();
    step("Address translation logs: the local text of each record");
    const int nat_sent = demo_nat();

    step("A line written to the flash log file");
    others_ok &= demo_flash_line(DEMO_EVENT_ID) == 0;

    step("Summary");
    const int records = sent + debug_sent + batched + security_sent + events_sent + nat_sent;
    printf("onto logd's FIFO: %d records (sends %d, security records %d, event/PBR/web %d, NAT %d, debug %d, "
           "batched %d); forwarded to the master card: %d\n",
           records, sent, security_sent, events_sent, nat_sent, debug_sent, batched, forwarded);
    fflush(stdout);
    if (report_fd >= 0) {
        dprintf(report_fd, "fifo %d forwarded %d\n", records, forwarded);
        close(report_fd);
    }
    zr_syslog_release();
    return sent == DEMO_SENDS && debug_sent && batched == DEMO_BATCH && security_sent == DEMO_SECURITY_LOGS &&
                   events_sent == DEMO_EVENT_PBR_WEB_LOGS && nat_sent == DEMO_NAT_LOGS && forwarded && others_ok
               ? 0
               : 1;
}
