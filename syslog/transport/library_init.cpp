// The three initialisation entries, the per-thread and local-database FIFOs,
// release, and the small process-wide settings.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "syslog/transport/fifo_endpoints.hpp"
#include "syslog/transport/log_daemon.hpp"
#include "zr_syslog_counter.h"
#include "zr_syslog_logid_config.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_send.h"

// Read once, inside dp_syslog_init, so it has to be registered before that call; while it is null
// the counter step is skipped.
zr_dp_counter_init_fn dp_syslog_counter_init_func = nullptr;
uint32_t distributed_src_ip = 0;

namespace zr {
namespace {

constexpr const char *kLanguage = "zh_CN.UTF-8";
constexpr int kWafdModule = 58;

// The entries that make the process log FIFO; each names itself in its open error.
enum class Entry { daemon, data_plane, waf_capture };

// Takes the error as an argument because errno may have changed since the open, for instance by
// the close of the old descriptor.
void report_open_failure(Entry entry, int err)
{
    switch (entry) {
    case Entry::daemon:
        std::printf("SYSLOG: cannot open fifo in syslog init, errno: %d, errstr: %s\n", err, std::strerror(err));
        break;
    case Entry::data_plane:
        std::printf("SYSLOG: cannot open fifo in dp syslog init, errno: %d, errstr: %s\n", err, std::strerror(err));
        break;
    case Entry::waf_capture:
        std::printf("SYSLOG: cannot open fifo, errno: %d\n", err);
        break;
    }
}

// Creates the log FIFO and opens it read-write into log_fifo, replacing (and
// closing) a descriptor of an earlier initialisation. ENXIO on the open is not a
// failure: log_fifo stays closed and the sends open it later. false after
// printing what failed.
bool create_and_open_log_fifo(Entry entry)
{
    const char *path = log_fifo_os_path();
    if (path[0] == '\0') errno = ENAMETOOLONG;  // root + path did not fit
    // The empty path is tested again so that make_fifo is not reached and the ENAMETOOLONG set
    // above is what gets printed.
    if (path[0] == '\0' || !make_fifo(path)) {
        std::printf("SYSLOG: cannot create fifo, errno: %d\n", errno);
        return false;
    }
    int fd = open_fifo_rdwr(path);
    int err = fd < 0 ? errno : 0;
    int old;
    {
        MutexLock lock(zr_syslog_write_fifo_lock);
        // The swap is made under the write lock, so code that uses the descriptor under that lock
        // has finished with the old one before it is closed below. A failed open stores -1 here
        // too, so the earlier descriptor is given up in that case as well.
        old = log_fifo_ref().exchange(fd, std::memory_order_relaxed);
    }
    // If the old number was already closed elsewhere, the new open may have been given the same
    // number; closing it would then close the new FIFO.
    if (old >= 0 && old != fd) close(old);
    if (fd < 0 && err != ENXIO) {
        report_open_failure(entry, err);
        return false;
    }
    return true;
}

// Enlarges the log FIFO's pipe buffer; false after reporting a failure.
bool grow_log_fifo()
{
    // Needs an open descriptor, so the callers first check that log_fifo is not negative. The
    // kernel may refuse the size, for example above the system's pipe limit without privilege.
    if (fcntl(log_fifo_ref().load(), F_SETPIPE_SZ, ZR_LOG_FIFO_PIPE_SIZE) >= 0) return true;
    zr_output(5, "LOGD: cannot change fifo buffer size, errno: %d\n", errno);
    return false;
}

void build_registries()
{
    zr_syslog_log_cb_hashtbl_init();
    zr_syslog_all_pluggable_module_init();
}

}  // namespace
}  // namespace zr

using namespace zr;

// The paths are set before anything opens a FIFO, because the opening steps resolve the stored
// paths. A failure on the way only ends the function early, since there is no return value to
// carry it.
extern "C" void zr_syslog_init(int module_id)
{
    zr_language_init(kLanguage);
    logid_config_init();
    const char *path = module_id == kWafdModule ? ZR_LOG_FIFO_BASE_PATH "_wafd" : ZR_LOG_FIFO_BASE_PATH;
    set_log_fifo_path(path);
    set_localdb_fifo_path(ZR_LOG_FIFO_BASE_PATH "_localdb");
    zr_syslog_device_info_init();
    zr_app_table_init();
    build_registries();
    // The log daemon leaves with its paths, tables and registries set, but without counters or
    // open FIFOs.
    if (is_log_daemon_module(module_id)) return;

    zr_syslog_log_counter_init(module_id);
    zr_syslog_localdb_init();
    // A write to a pipe whose reader has gone raises SIGPIPE, which ends the process by default;
    // ignored, it shows up as EPIPE instead.
    ignore_sigpipe();
    if (!create_and_open_log_fifo(Entry::daemon)) return;
    // A create_and_open_log_fifo that returned true may still have left log_fifo at -1 after
    // ENXIO, hence the first test. If enlarging fails, the FIFO stays open but the last step is
    // skipped.
    if (log_fifo_ref().load() >= 0 && zr_is_vfw_platform() && zr_is_vfw_customer_orlan() && !grow_log_fifo()) return;
    zr_app_table_init();
}

extern "C" void dp_syslog_init(int, int instance)
{
    zr_language_init(kLanguage);
    zr_syslog_device_info_init();
    char path[ZR_LOG_FIFO_PATH_SIZE];
    // Each instance gets a FIFO of its own: instance 3 uses the base path followed by "_3".
    std::snprintf(path, sizeof path, "%s_%d", ZR_LOG_FIFO_BASE_PATH, instance);
    set_log_fifo_path(path);
    if (dp_syslog_counter_init_func) dp_syslog_counter_init_func(instance);
    build_registries();
    ignore_sigpipe();
    if (!create_and_open_log_fifo(Entry::data_plane)) return;
    // The open met ENXIO, so there is no pipe to enlarge yet.
    if (log_fifo_ref().load() < 0) return;
    if (zr_is_vfw_platform() && zr_is_vfw_customer_orlan() && !grow_log_fifo()) return;
    // Here a failed enlargement is only reported by grow_log_fifo; nothing depends on its result.
    if (zr_is_adc_platform()) grow_log_fifo();
}

// Sets up only the language, the path and the FIFO; unlike the other two entries it builds no
// registries and starts no counters.
extern "C" void waftapd_syslog_init(int, int instance)
{
    zr_language_init(kLanguage);
    char path[ZR_LOG_FIFO_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s_waftapd%d", ZR_LOG_FIFO_BASE_PATH, instance);
    set_log_fifo_path(path);
    ignore_sigpipe();
    create_and_open_log_fifo(Entry::waf_capture);
}

extern "C" int zr_syslog_thread_fifo_init(int module_id, const char *path)
{
    if (is_log_daemon_module(module_id)) return -1;
    char os_path[PATH_MAX];
    // Set in advance so that the message below reports EINVAL for a null path, which skips the
    // calls that would set errno.
    if (!path) errno = EINVAL;
    if (!path || !resolve_path(os_path, sizeof os_path, path) || !make_fifo(os_path)) {
        zr_clog("%s:%d: make fifo failed, errno %d\n", __func__, __LINE__, errno);
        return -1;
    }
    int fd = open_fifo_rdwr(os_path);
    if (fd >= 0) {
        adopt_thread_fifo(fd);
        return 0;
    }
    // No reader yet counts as success, but nothing is adopted: thread_log_fifo keeps the value it
    // had before the call.
    if (errno == ENXIO) return 0;
    zr_clog("%s:%d: open fifo failed, errno %d\n", __func__, __LINE__, errno);
    adopt_thread_fifo(-1);
    return -1;
}

extern "C" int zr_syslog_thread_fifo_get(void) { return thread_log_fifo; }

extern "C" void zr_syslog_localdb_init(void)
{
    ignore_sigpipe();
    const char *path = localdb_fifo_os_path();
    // An empty setting is not taken for an overlong one; it goes on to make_fifo, and whatever
    // error that gives is reported.
    const bool unresolved = path[0] == '\0' && log_localdb_fifo_path[0] != '\0';  // root + path too long
    if (unresolved) errno = ENAMETOOLONG;
    if (unresolved || !make_fifo(path)) {
        console_print("SYSLOG: cannot create localdb fifo, errno: %d\n", errno);
        return;
    }
    int fd = open_fifo_rdwr(path);
    // Saved at once, because the calls before the final message may change errno.
    int err = errno;
    fit_largest_localdb_message(fd);
    int old = log_localdb_fifo;
    log_localdb_fifo = fd;
    if (old >= 0 && old != fd) close(old);
    if (fd < 0 && err != ENXIO) console_print("SYSLOG: cannot open localdb fifo, errno: %d\n", err);
}

// Returns the result of close, or -1 when no FIFO was open, so a second call in a row gives -1.
// The close happens while the lock is still held.
extern "C" int zr_syslog_release(void)
{
    MutexLock lock(zr_syslog_write_fifo_lock);
    int fd = log_fifo_ref().exchange(-1, std::memory_order_relaxed);
    return fd < 0 ? -1 : close(fd);
}

extern "C" void dp_syslog_counter_init_func_register(zr_dp_counter_init_fn fn) { dp_syslog_counter_init_func = fn; }
extern "C" void zr_set_distributed_srcip(uint32_t ip) { distributed_src_ip = ip; }
extern "C" uint32_t zr_get_distribued_srcip(void) { return distributed_src_ip; }
extern "C" void zr_syslog_config(void) {}
