// FIFO paths, creation, opening and the whole-record write.
#include "syslog/transport/fifo_endpoints.hpp"
#include "syslog/transport/log_fifo_write.hpp"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "zr_syslog_platform.h"
#include "zr_syslog_send_paths.h"

char log_fifo_path[ZR_LOG_FIFO_PATH_SIZE];
char log_localdb_fifo_path[ZR_LOG_FIFO_PATH_SIZE];
int log_fifo = -1;
int log_localdb_fifo = -1;
// Within one cache line: the lock is taken by every send of every thread.
alignas(64) pthread_mutex_t zr_syslog_write_fifo_lock = PTHREAD_MUTEX_INITIALIZER;

namespace zr {
namespace {

char g_log_fifo_os_path[PATH_MAX];
char g_localdb_fifo_os_path[PATH_MAX];

bool set_path(char (&name)[ZR_LOG_FIFO_PATH_SIZE], char (&os_path)[PATH_MAX], const char *path)
{
    std::snprintf(name, sizeof name, "%s", path);
    if (name[0] == '\0') {  // no path: nothing to resolve, not the root itself
        os_path[0] = '\0';
        return true;
    }
    return resolve_path(os_path, sizeof os_path, name);
}

// Closes the thread's own FIFO when the thread ends.
struct ThreadFifoCloser {
    bool armed = false;
    ~ThreadFifoCloser()
    {
        if (armed && thread_log_fifo >= 0) {
            close(thread_log_fifo);
            thread_log_fifo = -1;
        }
    }
};
thread_local ThreadFifoCloser t_thread_fifo_closer;

// The thread's FIFO was opened on the process FIFO path by a send (not made by
// zr_syslog_thread_fifo_init), so it follows that path.
thread_local bool t_thread_fifo_follows_path = false;
thread_local FifoWatch t_thread_fifo_watch;

// fd, or its replacement when os_path names another FIFO now: opened write-only
// like the lazy opens (-1 while the new FIFO has no reader), fd closed. When the
// new FIFO cannot be opened for another reason, fd stays.
int follow_path(int fd, const char *os_path)
{
    if (fd < 0 || !names_another_fifo(fd, os_path)) return fd;
    int fresh = open_fifo_wronly(os_path);
    if (fresh < 0 && errno != ENXIO) return fd;
    close(fd);
    return fresh;
}

// What a failed write leaves: a descriptor without reader is closed (EPIPE), any
// other failure may come from a FIFO its reader has replaced.
int after_failed_write(int fd, int err, const char *os_path)
{
    if (err != EPIPE) return follow_path(fd, os_path);
    close(fd);
    return -1;
}

}  // namespace

const char *log_fifo_os_path() { return g_log_fifo_os_path; }
const char *localdb_fifo_os_path() { return g_localdb_fifo_os_path; }

bool resolve_path(char *out, size_t size, const char *path)
{
    int n = zr_platform_path(out, size, path);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size) out[0] = '\0';
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

bool set_log_fifo_path(const char *path) { return set_path(log_fifo_path, g_log_fifo_os_path, path); }
bool set_localdb_fifo_path(const char *path)
{
    return set_path(log_localdb_fifo_path, g_localdb_fifo_os_path, path);
}

bool make_fifo(const char *os_path) { return mkfifo(os_path, 0600) == 0 || errno == EEXIST; }

int open_fifo_rdwr(const char *os_path) { return open(os_path, O_RDWR | O_NONBLOCK | O_CLOEXEC); }
int open_fifo_wronly(const char *os_path) { return open(os_path, O_WRONLY | O_NONBLOCK | O_CLOEXEC); }

bool names_another_fifo(int fd, const char *os_path)
{
    struct stat open_st, path_st;
    if (fd < 0 || fstat(fd, &open_st) != 0 || stat(os_path, &path_st) != 0) return false;
    if (!S_ISFIFO(path_st.st_mode)) return false;
    return open_st.st_dev != path_st.st_dev || open_st.st_ino != path_st.st_ino;
}

namespace log_fifo_detail {

FifoWatch watch;

int follow_path(int fd) { return zr::follow_path(fd, g_log_fifo_os_path); }
int after_failed_write(int fd, int err) { return zr::after_failed_write(fd, err, g_log_fifo_os_path); }

// A pipe never holds more than its capacity: a record that cannot fit beside the
// unread bytes would only be written in part. (One that fits by bytes may still
// be split by the kernel when the pipe's pages are fragmented; that case is
// reported as a partial write.)
bool pipe_can_take(int fd, uint32_t len)
{
    int capacity = fcntl(fd, F_GETPIPE_SZ);
    int unread = 0;
    if (capacity < 0 || ioctl(fd, FIONREAD, &unread) != 0) return true;  // not a pipe: just write
    return static_cast<long>(unread) + len <= capacity;
}

namespace {

inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

int64_t monotonic_ns()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

#ifdef __GLIBC__
// glibc's word of a normal mutex: 0 while nobody holds it. Read only, as glibc's
// own adaptive mutexes read it while they spin.
bool write_lock_held()
{
    return __atomic_load_n(&zr_syslog_write_fifo_lock.__data.__lock, __ATOMIC_RELAXED) != 0;
}
#endif

}  // namespace

void lock_for_write()
{
    if (pthread_mutex_trylock(&zr_syslog_write_fifo_lock) == 0) return;
#ifdef __GLIBC__
    // About 5 us of waiting in all; the lock taken once it was seen free for 200 ns
    // (a sender between two of its writes takes it again well within that).
    constexpr int64_t kSpinNs = 5000;
    constexpr int64_t kFreeNs = 200;
    const int64_t start = monotonic_ns();
    int64_t free_since = -1;
    for (int64_t now = start; now - start < kSpinNs; now = monotonic_ns()) {
        cpu_relax();
        if (write_lock_held()) {
            free_since = -1;
        } else if (free_since < 0) {
            free_since = now;
        } else if (now - free_since >= kFreeNs && pthread_mutex_trylock(&zr_syslog_write_fifo_lock) == 0) {
            return;
        }
    }
#endif
    pthread_mutex_lock(&zr_syslog_write_fifo_lock);
}

}  // namespace log_fifo_detail

ssize_t write_log_fifo(const void *record, uint32_t len, LogFifoUse use)
{
    if (use == LogFifoUse::follows_path) return write_process_log_fifo(record, len);
    ssize_t r;
    int err = 0;
    {
        WriteLock lock;
        r = write_log_fifo_locked(record, len, use);
        if (r < 0) err = errno;
    }
    if (r < 0) errno = err;  // as the write left it, whatever the unlock did
    return r;
}

bool ensure_log_fifo_open()
{
    if (log_fifo_ref().load(std::memory_order_relaxed) >= 0) return true;
    int err = 0;
    {
        MutexLock lock(zr_syslog_write_fifo_lock);
        if (log_fifo_ref().load(std::memory_order_relaxed) < 0) {
            int fd = open_fifo_wronly(g_log_fifo_os_path);
            if (fd >= 0)
                log_fifo_ref().store(fd, std::memory_order_relaxed);
            else
                err = errno;
        }
    }
    errno = err;
    return err == 0 || err == ENXIO;
}

bool ensure_thread_fifo_open()
{
    if (thread_log_fifo >= 0) return true;
    int fd = open_fifo_wronly(g_log_fifo_os_path);
    if (fd < 0) return errno == ENXIO;
    adopt_thread_fifo(fd);
    t_thread_fifo_follows_path = true;
    return true;
}

ssize_t write_thread_fifo(const void *record, uint32_t len)
{
    const bool follows = t_thread_fifo_follows_path;
    if (follows && t_thread_fifo_watch.due(log_fifo_detail::record_time(record)))
        thread_log_fifo = follow_path(thread_log_fifo, g_log_fifo_os_path);
    ssize_t r = write_record(thread_log_fifo, record, len);
    if (r < 0 && thread_log_fifo >= 0 && (follows || errno == EPIPE)) {
        int err = errno;
        thread_log_fifo = after_failed_write(thread_log_fifo, err, g_log_fifo_os_path);
        errno = err;
    }
    return r;
}

void adopt_thread_fifo(int fd)
{
    if (thread_log_fifo >= 0 && thread_log_fifo != fd) close(thread_log_fifo);
    thread_log_fifo = fd;
    t_thread_fifo_follows_path = false;
    t_thread_fifo_closer.armed = true;
}

void ignore_sigpipe() { signal(SIGPIPE, SIG_IGN); }

void fit_largest_localdb_message(int fd)
{
    if (fd >= 0) fcntl(fd, F_SETPIPE_SZ, static_cast<int>(ZR_LOCALDB_MSG_BUF_SIZE));
}

}  // namespace zr
