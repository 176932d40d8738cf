/* The demo daemon: initialises the library under a private root, sends logs
 * through a real log FIFO while a reader thread reads them back as the log
 * daemon does, prints every record it read (header fields and text) and renders
 * each one for every kind of remote receiver. Before that a line card forwards a
 * log to this process as the master card and an administrator switches a debug
 * switch on over IPC; after it a queued batch is flushed and a line goes to the
 * flash file. */
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "demo_cards.h"
#include "demo_families.h"
#include "demo_readback.h"
#include "zr_syslog.h"

#define DEMO_MODULE 25
#define DEMO_EVENT_ID 0x421c0420u  /* an event log without a format callback */
#define DEMO_THREAT_PLAIN_ID 0x460c9412u /* no format callback: record in the caller's buffer */
#define DEMO_THREAT_CB_ID 0x54049401u    /* the record pointer is the tenth argument */
#define DEMO_SESSION_ID 0x44243640u      /* IPv4 session start with the user */
#define DEMO_ZTNA_SESSION_ID 0x4424365bu /* the same for ZTNA receivers */
#define DEMO_SENDS 10
#define DEMO_BATCH 3
#define DEMO_RECORDS (DEMO_SENDS + DEMO_BATCH + 1 + DEMO_SECURITY_LOGS) /* the sends, the batch, one debug log, the families */

/* ---- output: a heading per step ---- */

static void step(const char *title)
{
    static int number;
    number++;
    printf("%s== %d. %s ==\n", number > 1 ? "\n" : "", number, title);
}

/* ---- the private root ---- */

static char demo_root[256];

static int make_root(void)
{
    char etc[300];
    const char *tmp = getenv("TMPDIR");
    snprintf(demo_root, sizeof demo_root, "%s/zr_demo.XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(demo_root)) return -1;
    snprintf(etc, sizeof etc, "%s/etc", demo_root);
    if (mkdir(etc, 0700) != 0) return -1;
    snprintf(etc, sizeof etc, "%s/flash", demo_root);
    if (mkdir(etc, 0700) != 0) return -1;
    return setenv("ZR_SYSLOG_ROOT", demo_root, 1);
}

static void remove_root(void)
{
    static const char *const files[] = {"/etc/logfifo", "/etc/logfifo_localdb", "/etc/logfifo_worker",
                                        ZR_FLASH_LOG_FILE};
    static const char *const dirs[] = {"/etc", "/flash/log", "/flash", "/run/ipc", "/run"};
    char path[300];
    for (size_t i = 0; i < sizeof files / sizeof files[0]; i++) {
        snprintf(path, sizeof path, "%s%s", demo_root, files[i]);
        unlink(path);
    }
    for (size_t i = 0; i < sizeof dirs / sizeof dirs[0]; i++) {
        snprintf(path, sizeof path, "%s%s", demo_root, dirs[i]);
        rmdir(path);
    }
    rmdir(demo_root);
}

/* ---- the reader: whole records from a FIFO ---- */

struct reader {
    char path[300];
    int expected;          /* records to read before stopping */
    int fd;
    pthread_mutex_t lock;  /* the reader signals when its FIFO is open */
    pthread_cond_t ready;
    int is_open;
    int read_count;
    zr_log_record_t *stored[DEMO_RECORDS]; /* what the log daemon would store */
};

static void print_record(int number, const zr_log_record_t *rec)
{
    const zr_log_hdr_t *h = &rec->hdr;
    uint32_t text_bytes = h->text_len - h->private_len;
    printf("record %d: log id 0x%08x (module %u, log type %u %s, severity %u), vsys %u, sender app %u, "
           "format type %u\n",
           number, h->log_id, ZR_LOG_ID_MODULE(h->log_id), ZR_LOG_ID_TYPE(h->log_id),
           type_int2str_en(ZR_LOG_ID_TYPE(h->log_id)), ZR_LOG_ID_SEVERITY(h->log_id), h->vsys_id,
           h->sender_app_id, h->format_type);
    printf("  text length %u bytes = private part %u + message %u; "
           "record length %u bytes\n",
           h->text_len, h->private_len, text_bytes, zr_log_record_len(h->text_len));
    /* The text normally ends in a newline and a NUL (text_len counts both); the
     * threat composer's texts end without either. */
    const char *text = rec->text + h->private_len;
    int n = (int)text_bytes;
    if (n > 0 && text[n - 1] == '\0') n--;
    printf("  message: %.*s%s", n, text, n > 0 && text[n - 1] == '\n' ? "" : "\n");
}

static void *reader_main(void *arg)
{
    static zr_log_record_t rec;
    struct reader *rd = arg;
    rd->fd = open(rd->path, O_RDONLY | O_NONBLOCK);
    pthread_mutex_lock(&rd->lock);
    rd->is_open = 1;
    pthread_cond_signal(&rd->ready);
    pthread_mutex_unlock(&rd->lock);
    if (rd->fd < 0) {
        fprintf(stderr, "zr_demo: cannot open %s: %s\n", rd->path, strerror(errno));
        return NULL;
    }
    while (rd->read_count < rd->expected) {
        if (demo_read_record(rd->fd, &rec) != 0) break;
        rd->stored[rd->read_count] = malloc(sizeof rec);
        if (rd->stored[rd->read_count]) memcpy(rd->stored[rd->read_count], &rec, sizeof rec);
        rd->read_count++;
    }
    close(rd->fd);
    return NULL;
}

static int start_reader(struct reader *rd, pthread_t *thread, const char *fifo, int expected)
{
    memset(rd, 0, sizeof *rd);
    snprintf(rd->path, sizeof rd->path, "%s%s", demo_root, fifo);
    rd->expected = expected;
    pthread_mutex_init(&rd->lock, NULL);
    pthread_cond_init(&rd->ready, NULL);
    if (pthread_create(thread, NULL, reader_main, rd) != 0) return -1;
    pthread_mutex_lock(&rd->lock);
    while (!rd->is_open) pthread_cond_wait(&rd->ready, &rd->lock);
    pthread_mutex_unlock(&rd->lock);
    return rd->fd >= 0 ? 0 : -1;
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

/* ---- rendering stored records for remote receivers ---- */

enum { BY_DISPATCH, BY_DESTINATION_KEY };

struct destination {
    const char *name;
    int how;        /* the dispatch for a syslog server, or the callback of a destination key */
    uint32_t key;   /* destination key for BY_DESTINATION_KEY */
    uint16_t format_type;
};

static const struct destination destinations[] = {
    {"default server", BY_DISPATCH, ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT},
    {"ZTNA server", BY_DISPATCH, ZR_DEST_STANDARD, ZR_FORMAT_ZTNA},
    {"SGCC S5000 server", BY_DISPATCH, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000},
    {"SGCC S6000 server", BY_DISPATCH, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S6000},
    {"threat block (key 5)", BY_DESTINATION_KEY, ZR_DEST_THREAT_BLOCK, ZR_FORMAT_DEFAULT},
    {"threat header (key 11)", BY_DESTINATION_KEY, ZR_DEST_THREAT_HEADER, ZR_FORMAT_DEFAULT},
    {"key=value (key 12)", BY_DESTINATION_KEY, ZR_DEST_KV, ZR_FORMAT_DEFAULT},
};

/* One message for one destination: its length, or -1/0 when nothing goes there. The
 * log daemon stamps the configured severity, then renders through the standard fill. */
static int render_for(zr_log_record_t *rec, const struct destination *d, char *out)
{
    zr_log_server_cfg_t server;
    struct tm tm;
    time_t when = (time_t)rec->hdr.timestamp;
    localtime_r(&when, &tm);
    demo_server(&server, d->format_type);
    rec->hdr.severity = zr_syslog_get_severity(rec->hdr.log_id);
    if (d->how == BY_DISPATCH)
        return zr_vsyslog_directly_encap_buf(rec, 0, out, "SN2026DEMO", "", "fw-demo", "demo", 0, &tm,
                                             (uint64_t)when, &server, 0);

    zr_log_reformat_cb cb = zr_syslog_lookup_log_reformat_cb(rec->hdr.log_id, d->key, d->format_type);
    if (!cb) return -1;
    zr_reformat_ctx_t ctx;
    memset(&ctx, 0, sizeof ctx);
    ctx.record = rec;
    ctx.log_type = ZR_LOG_ID_TYPE(rec->hdr.log_id);
    ctx.record_tm = tm;
    ctx.record_time = rec->hdr.timestamp;
    snprintf(ctx.serial_number, sizeof ctx.serial_number, "%s", "SN2026DEMO");
    snprintf(ctx.host_name, sizeof ctx.host_name, "%s", "fw-demo");
    snprintf(ctx.device_tag, sizeof ctx.device_tag, "%s", "demo");
    ctx.server = &server;
    return cb(&ctx, out, ZR_LOG_TEXT_SIZE, d->key, d->format_type);
}

/* Every remote form a stored record takes; returns how many messages it made. */
static int render_stored(int number, zr_log_record_t *rec)
{
    static char out[ZR_LOG_TEXT_SIZE];
    int made = 0;
    printf("%srecord %d (0x%08x):\n", number > 1 ? "\n" : "", number, rec->hdr.log_id);
    for (size_t i = 0; i < sizeof destinations / sizeof destinations[0]; i++) {
        int n = render_for(rec, &destinations[i], out);
        if (n <= 0) continue;
        made++;
        printf("  -> %s, %d bytes:\n%.*s%s", destinations[i].name, n, n, out, out[n - 1] == '\n' ? "" : "\n");
    }
    if (!made) printf("  (no remote form)\n");
    return made;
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

int main(void)
{
    struct reader rd;
    pthread_t reader_thread, worker;
    static const char *const send_names[DEMO_SENDS] = {
        "zr_syslog", "zr_vsyslog", "zr_syslog_with_format_type", "zr_thread_vsyslog", "zr_syslog_test",
        "zr_syslog_buf_write", "zr_vsyslog_threat", "zr_syslog (threat pointer)",
        "zr_syslog (session)", "zr_syslog (ZTNA session)",
    };
    int results[DEMO_SENDS] = {0}, sent = 0;

    step("Initialise the library under a private root");
    if (make_root() != 0) {
        perror("zr_demo: private root");
        return 1;
    }
    zr_platform_configure("app_id=25"); /* the IPC identity of every thread */
    zr_syslog_init(DEMO_MODULE);
    if (log_fifo < 0) {
        fprintf(stderr, "zr_demo: initialisation left no log FIFO\n");
        remove_root();
        return 1;
    }
    printf("root %s, log FIFO %s open\n", demo_root, log_fifo_path);

    /* Other processes first, while this one has a single thread. */
    step("A line card forwards a log to this process as the master card; a debug switch over IPC");
    int cards_ok = demo_forward_to_master(DEMO_EVENT_ID) == 0;
    cards_ok &= demo_switch_debug_over_ipc(25) == 0;

    if (start_reader(&rd, &reader_thread, "/etc/logfifo", DEMO_RECORDS) != 0) {
        remove_root();
        return 1;
    }

    step("Security logs with fixed records: one of each family, the fields of the record it sent");
    int security_sent = demo_security_records();

    step("Send one log through each send entry, while a reader takes them off the FIFO");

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
    int debug_sent = demo_debug_print() > 0;
    int batched = demo_batch(DEMO_EVENT_ID, DEMO_BATCH);

    pthread_join(reader_thread, NULL);
    for (int i = 0; i < DEMO_SENDS; i++) {
        if (results[i] > 0)
            printf("%-28s %4d bytes written\n", send_names[i], results[i]);
        else
            printf("%-28s failed (%d)\n", send_names[i], results[i]);
        sent += results[i] > 0;
    }

    step("The records read back, as the log daemon stores them");
    for (int i = 0; i < rd.read_count; i++)
        if (rd.stored[i]) print_record(i + 1, rd.stored[i]);

    /* As the log daemon does: every stored record, for every kind of receiver. */
    step("Each stored record rendered for every kind of remote receiver");
    int rendered = 0;
    for (int i = 0; i < rd.read_count; i++) {
        if (!rd.stored[i]) continue;
        rendered += render_stored(i + 1, rd.stored[i]);
        free(rd.stored[i]);
    }
    step("Event, PBR and web surfing logs, read back and rendered for the servers that take them");
    cards_ok &= demo_event_pbr_web_logs() == 0;
    step("Address translation logs: read back, rendered locally, for a default and a CUCC server");
    cards_ok &= demo_nat() == 0;

    step("A line written to the flash log file");
    cards_ok &= demo_flash_line(demo_root, DEMO_EVENT_ID) == 0;

    step("Summary");
    printf("logs sent %d, security records %d, debug logs %d, batched %d, records read %d, remote messages "
           "rendered %d\n",
           sent, security_sent, debug_sent, batched, rd.read_count, rendered);
    zr_syslog_release();
    remove_root();
    return rd.read_count == sent + debug_sent + batched + security_sent && sent == DEMO_SENDS && debug_sent &&
                   batched == DEMO_BATCH && security_sent == DEMO_SECURITY_LOGS && cards_ok
               ? 0
               : 1;
}
