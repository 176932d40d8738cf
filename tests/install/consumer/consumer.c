/* A C daemon built against the installed libsyslog (shared or static): what initialising the
 * library leaves of the program's own settings, and what its sends report when a format is
 * null, when the log daemon recreates the FIFO and when the FIFO is full.
 * Runs under $ZR_SYSLOG_ROOT, a fresh directory with etc/ in it. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <libintl.h>
#include <locale.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zr_syslog.h>

#define LOG_ID 0x421c0420u /* an Event log without format callback */
#define BIG_TEXT 30000     /* a record of about 30 KB fills the FIFO in a few hundred sends */

static int failures;
#define CHECK(cond, ...)                                                  \
    do {                                                                  \
        if (!(cond)) {                                                    \
            fprintf(stderr, "%s:%d: %s: ", __FILE__, __LINE__, #cond);    \
            fprintf(stderr, __VA_ARGS__);                                 \
            fputc('\n', stderr);                                          \
            failures++;                                                   \
        }                                                                 \
    } while (0)

/* ---- the program's own settings ---- */

struct settings {
    char locale[512];     /* setlocale(LC_ALL, NULL): every category */
    char domain[64];      /* the default text domain */
    char error_text[128]; /* strerror in the program's locale */
    char grouped[32];     /* "%'d" of 1234567 */
    int thread_global;    /* the thread uses the global locale */
    void (*handler[NSIG])(int);
};

static void read_settings(struct settings *s)
{
    snprintf(s->locale, sizeof s->locale, "%s", setlocale(LC_ALL, NULL));
    snprintf(s->domain, sizeof s->domain, "%s", textdomain(NULL));
    snprintf(s->error_text, sizeof s->error_text, "%s", strerror(EACCES));
    snprintf(s->grouped, sizeof s->grouped, "%'d", 1234567);
    s->thread_global = uselocale((locale_t)0) == LC_GLOBAL_LOCALE;
    for (int sig = 1; sig < NSIG; sig++) {
        struct sigaction sa;
        s->handler[sig] = sigaction(sig, NULL, &sa) == 0 ? sa.sa_handler : SIG_ERR;
    }
}

static void check_settings_kept(const struct settings *before, const char *when)
{
    struct settings now;
    read_settings(&now);
    CHECK(strcmp(now.locale, before->locale) == 0, "%s: locale \"%s\", was \"%s\"", when, now.locale,
          before->locale);
    CHECK(strcmp(now.domain, before->domain) == 0, "%s: text domain \"%s\"", when, now.domain);
    CHECK(strcmp(now.error_text, before->error_text) == 0, "%s: strerror \"%s\"", when, now.error_text);
    CHECK(strcmp(now.grouped, before->grouped) == 0, "%s: grouping \"%s\"", when, now.grouped);
    CHECK(now.thread_global == before->thread_global, "%s: the thread's locale changed", when);
    CHECK(now.handler[SIGPIPE] == SIG_IGN, "%s: SIGPIPE is not ignored", when);
    for (int sig = 1; sig < NSIG; sig++)
        CHECK(sig == SIGPIPE || now.handler[sig] == before->handler[sig], "%s: signal %d changed", when, sig);
}

/* ---- counters and the FIFO ---- */

static time_t now = 1700000000; /* the record time: the library's clock here */
static time_t clock_now(time_t *out)
{
    if (out) *out = now;
    return now;
}

static zr_syslog_log_counter_t *counter(void)
{
    int i = zr_syslog_get_log_counter_index(LOG_ID);
    return zr_syslog_log_counter && i >= 0 ? &zr_syslog_log_counter[i] : NULL;
}

static char fifo_path[4096];

static int open_reader(void)
{
    int fd = open(fifo_path, O_RDONLY | O_NONBLOCK);
    CHECK(fd >= 0, "open %s: %s", fifo_path, strerror(errno));
    return fd;
}

/* Reads every record waiting in the FIFO; the number read, -1 for anything but whole records. */
static int drain(int fd)
{
    static zr_log_record_t rec;
    int records = 0;
    for (;;) {
        ssize_t n = read(fd, &rec.hdr, sizeof rec.hdr);
        if (n == 0 || (n < 0 && errno == EAGAIN)) return records; /* no writer, or nothing left */
        if (n != (ssize_t)sizeof rec.hdr || rec.hdr.magic != ZR_LOG_MAGIC || rec.hdr.text_len > ZR_LOG_TEXT_SIZE)
            return -1;
        size_t rest = zr_log_record_len(rec.hdr.text_len) - ZR_LOG_HDR_SIZE;
        if (read(fd, rec.text, rest) != (ssize_t)rest) return -1;
        records++;
    }
}

/* ---- null formats: each send entry that composes, called the way a daemon calls it ---- */

static int plain_va(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zr_syslog_va(LOG_ID, fmt, ap);
    va_end(ap);
    return r;
}
static int second_cpu_va(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zr_vsyslog_2scpu_va(1, LOG_ID, fmt, ap, 0, 0);
    va_end(ap);
    return r;
}
static int plain(const char *fmt) { return zr_syslog(LOG_ID, fmt, 1); }
static int vsys(const char *fmt) { return zr_vsyslog(2, LOG_ID, fmt, 1); }
static int typed(const char *fmt) { return zr_syslog_with_format_type(ZR_FORMAT_ZTNA, LOG_ID, fmt, 1); }
static int vsys_typed(const char *fmt) { return zr_vsyslog_with_format_type(2, ZR_FORMAT_ZTNA, LOG_ID, fmt, 1); }
static int per_thread(const char *fmt) { return zr_thread_vsyslog(2, LOG_ID, fmt, 1); }
static int va(const char *fmt) { return plain_va(fmt, 1); }
static int second_cpu(const char *fmt) { return second_cpu_va(fmt, 1); }

static void check_null_formats(int reader)
{
    static const struct {
        const char *name;
        int (*send)(const char *fmt);
    } entries[] = {
        {"zr_syslog", plain},
        {"zr_vsyslog", vsys},
        {"zr_syslog_with_format_type", typed},
        {"zr_vsyslog_with_format_type", vsys_typed},
        {"zr_thread_vsyslog", per_thread},
        {"zr_syslog_va", va},
        {"zr_vsyslog_2scpu_va", second_cpu},
    };
    for (size_t i = 0; i < sizeof entries / sizeof entries[0]; i++) {
        uint64_t drops = counter()->drop_count;
        int r = entries[i].send(NULL);
        CHECK(r == -1, "%s(null format) returned %d", entries[i].name, r);
        CHECK(counter()->drop_count == drops + 1, "%s(null format): %llu drops counted", entries[i].name,
              (unsigned long long)(counter()->drop_count - drops));
    }
    CHECK(drain(reader) == 0, "null formats wrote records");
}

/* ---- the log daemon recreates the FIFO while this daemon sends ---- */

static int check_fifo_recreated(int old_reader)
{
    CHECK(zr_syslog(LOG_ID, "before the restart") > 0, "send before the restart failed");
    CHECK(drain(old_reader) == 1, "the first reader did not get its record");

    CHECK(unlink(fifo_path) == 0 && mkfifo(fifo_path, 0600) == 0, "recreate %s: %s", fifo_path, strerror(errno));
    int reader = open_reader();
    now += 2; /* past the interval at which a send looks at the path again */
    int sent = 0;
    for (int i = 0; i < 3; i++) sent += zr_syslog(LOG_ID, "after the restart %d", i) > 0;
    CHECK(sent == 3, "%d of 3 sends after the restart succeeded", sent);
    int got = drain(reader);
    CHECK(got == 3, "the new reader got %d of 3 records sent after the restart", got);
    CHECK(drain(old_reader) == 0, "the orphaned FIFO still got records");
    return reader;
}

/* ---- a full FIFO: every record that did not reach it is a drop ---- */

static void check_full_fifo(int reader)
{
    static char text[BIG_TEXT + 1];
    memset(text, 'x', BIG_TEXT);
    uint64_t sends = counter()->send_count, drops = counter()->drop_count;
    int attempts = 0, failed = 0;
    while (failed < 20 && attempts < 2000) {
        attempts++;
        failed += zr_syslog(LOG_ID, "%s", text) < 0;
    }
    int arrived = drain(reader);
    CHECK(failed == 20, "the FIFO never filled: %d of %d sends failed", failed, attempts);
    CHECK(counter()->send_count - sends == (uint64_t)attempts, "%llu of %d sends counted",
          (unsigned long long)(counter()->send_count - sends), attempts);
    CHECK(counter()->drop_count - drops == (uint64_t)failed, "%llu drops counted for %d lost records",
          (unsigned long long)(counter()->drop_count - drops), failed);
    CHECK(arrived == attempts - failed, "%d records arrived, %d sends succeeded", arrived, attempts - failed);
}

int main(void)
{
    const char *root = getenv("ZR_SYSLOG_ROOT");
    if (!root || !*root) {
        fprintf(stderr, "ZR_SYSLOG_ROOT must name a directory with etc/ in it\n");
        return 2;
    }
    snprintf(fifo_path, sizeof fifo_path, "%s/etc/logfifo", root);

    /* The program's own settings, made recognisable: a locale of its own choice, its text
     * domain, SIGPIPE at its default. */
    setlocale(LC_ALL, "C");
    setlocale(LC_MESSAGES, "C.UTF-8");
    textdomain("consumer");
    signal(SIGPIPE, SIG_DFL);
    struct settings before;
    read_settings(&before);

    zr_platform_configure("app_id=25,system_language=2"); /* texts translated */
    zr_syslog_set_timestamp_cb(clock_now);
    zr_syslog_init(25);
    check_settings_kept(&before, "after zr_syslog_init");
    const char *translated = LOG_TR("Event");
    CHECK(strcmp(translated, "Event") != 0, "LOG_TR(\"Event\") is not translated");
    check_settings_kept(&before, "after a translation");

    CHECK(counter() != NULL, "no counter for log id 0x%08x", LOG_ID);
    if (!counter()) return 1;
    int reader = open_reader();
    if (reader < 0) return 1;
    check_null_formats(reader);
    reader = check_fifo_recreated(reader);
    if (reader >= 0) check_full_fifo(reader);

    zr_syslog_release();
    printf("consumer: %s\n", failures ? "checks failed" : "every check passed");
    return failures ? 1 : 0;
}
