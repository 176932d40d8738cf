/* The demo's other paths, each shown the way a daemon of the appliance uses it. */
#include "demo_cards.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "zr_syslog.h"

/* Walks through several uses of the logging library and prints the outcome of each: a log
   forwarded to the master card, a debug switch set over IPC, a batch queue and a flash log file.
   The first two fork a child to play the other party and count its exit status in the result.
   demo_debug_print() passes on the flow tcp switch, which stays zero until
   demo_switch_debug_over_ipc() has had it turned on. */
#define DEMO_DEBUG_MSG_TYPE 300u /* the message type this daemon takes switch requests on */
#define DEMO_WAIT_MS 5000

/* A failed wait, death by a signal and a nonzero exit code all count as failure. */
static int child_succeeded(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/* ---- a line card forwarding to the master card ---- */

int demo_forward_to_master(uint32_t log_id)
{
    const int master_card = zr_get_mcp_slot() + 1;
    pid_t pid = fork();
    if (pid == 0) {
        zr_platform_configure("app_id=25,card=2"); /* a daemon on line card 2 */
        zr_syslog_2_master(0, log_id, "line card %d: fan tray %s", 2, "back to normal");
        /* _exit leaves the stdio buffers copied by fork unflushed, so the parent's pending output
           is not printed twice. */
        _exit(0);
    }
    if (pid < 0 || !child_succeeded(pid)) {
        fprintf(stderr, "zr_demo: the line card did not forward its log\n");
        return -1;
    }
    printf("line card 2 forwarded log 0x%08x (\"line card 2: fan tray back to normal\") to the log daemon "
           "of the master card (card %d)\n",
           log_id, master_card);
    return 0;
}

/* ---- debug switches ---- */

static uint8_t flow_debug, flow_tcp_debug, flow_udp_debug;

int demo_switch_debug_over_ipc(uint32_t app_id)
{
    zr_debug_init();
    zr_debug_entry_register("", "flow", &flow_debug);
    zr_debug_entry_register("flow", "tcp", &flow_tcp_debug);
    zr_debug_entry_register("flow", "udp", &flow_udp_debug);

    const zr_ipc_dest_t self = mktipcid(0, 0, (int)app_id);
    /* The endpoint is bound before the fork, so the child has a receiver to address. */
    zr_ipc_endpoint_t *ep = zr_ipc_endpoint_bind(self);
    if (!ep || zr_ipc_endpoint_on(ep, DEMO_DEBUG_MSG_TYPE, dbg_config_ipcmsg_handler) != 0) {
        fprintf(stderr, "zr_demo: cannot take debug requests: %s\n", strerror(errno));
        zr_ipc_endpoint_close(ep);
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) { /* the administrator: "debug flow tcp on" */
        /* sizeof on the literal counts its terminating NUL, so the path takes 9 bytes and arrives
           terminated. */
        uint8_t req[sizeof(zr_debug_msg_hdr_t) + sizeof "flow tcp"] = {0};
        zr_debug_msg_hdr_t hdr = {{0}, 1};
        int status = -1;
        uint32_t reply_len = 0;
        memcpy(req, &hdr, sizeof hdr);
        memcpy(req + ZR_DEBUG_MSG_PATH_OFFSET, "flow tcp", sizeof "flow tcp");
        int r = ipcmsg_send_and_recv(self, 0, (int)DEMO_DEBUG_MSG_TYPE, req, sizeof req, &status, NULL, &reply_len,
                                     DEMO_WAIT_MS);
        _exit(r == 0 && status == 0 ? 0 : 1);
    }
    /* Serving comes before waiting for the child: the child blocks on the reply, so the other
       order would stall both until its 5000 ms ran out. */
    int answered = pid > 0 ? zr_ipc_endpoint_serve_one(ep, DEMO_WAIT_MS, NULL, NULL, NULL) : -1;
    /* child_succeeded() stands before the test of answered, so the child is reaped even when
       serving failed. */
    int ok = pid > 0 && child_succeeded(pid) && answered == 0;
    zr_ipc_endpoint_close(ep);
    printf("debug switches after the request (\"flow tcp\" on: %s):\n",
           zr_specific_debug_is_enable("flow tcp") ? "yes" : "no");
    show_debug_tree();
    return ok && flow_tcp_debug ? 0 : -1;
}

int demo_debug_print(void)
{
    return zr_debug_print(flow_tcp_debug, "flow tcp: session %u window %d", 4711u, 65535);
}

/* ---- the batch queue ---- */

static int enqueue(uint32_t log_id, const char *fmt, ...) ZR_PRINTF(2, 3);
static int enqueue(uint32_t log_id, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zr_vsyslog_async(0, log_id, fmt, ap);
    va_end(ap);
    return r;
}

int demo_batch(uint32_t log_id, int count)
{
    int mirror = 0, queued = 0;
    dp_zr_syslog_async_count_pointer = &mirror;
    /* The comparison yields 1 for an accepted log and 0 otherwise: three calls with one refusal
       leave queued at 2. */
    for (int i = 0; i < count; i++) queued += enqueue(log_id, "queued log %d of %d", i + 1, count) == 0;
    printf("batch: %d queued (mirror %d), flushing\n", queued, mirror);
    zr_syslog_async_flush();
    /* mirror lives in this stack frame, so the global pointer must be cleared before returning. */
    dp_zr_syslog_async_count_pointer = NULL;
    return queued;
}

/* ---- the flash log file ---- */

int demo_flash_line(uint32_t log_id)
{
    char path[512], line[256];
    int n = zr_syslog_to_file(log_id, "flash line from %s", "zr_demo");
    /* A path that cannot be built leaves f null and ends in the same error branch as a failed
       open. */
    FILE *f = zr_platform_path(path, sizeof path, ZR_FLASH_LOG_FILE) < 0 ? NULL : fopen(path, "r");
    if (n <= 0 || !f) {
        fprintf(stderr, "zr_demo: no line in the flash log file\n");
        if (f) fclose(f);
        return -1;
    }
    printf("flash log file %s:\n", ZR_FLASH_LOG_FILE);
    while (fgets(line, sizeof line, f)) printf("  %s", line);
    fclose(f);
    return 0;
}
