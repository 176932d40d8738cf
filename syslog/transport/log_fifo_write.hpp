// The write of a record to the process log FIFO, inline: the process send makes
// it in its own frame. After the write system call the returns to frames made
// before it are mispredicted on this kind of machine (a few ns each), so every
// call level between a daemon's zr_syslog and write(2) costs on every log. The
// rare turns (a FIFO made anew, a failed write, a large record) stay out of line.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "syslog/transport/fifo_endpoints.hpp"
#include "syslog/transport/log_record.hpp"

namespace zr {

namespace log_fifo_detail {

// Under zr_syslog_write_fifo_lock: the pace of the path check of log_fifo.
extern FifoWatch watch;

// A descriptor of log_fifo, or its replacement when the path names another FIFO now.
int follow_path(int fd);
// What a failed write on log_fifo leaves of the descriptor (closed on EPIPE).
int after_failed_write(int fd, int err);
// A record larger than PIPE_BUF goes in only when it fits beside the unread bytes.
bool pipe_can_take(int fd, uint32_t len);

// Takes zr_syslog_write_fifo_lock for a write of log_fifo. A sender that finds
// it held waits spinning, and takes it only once it has stayed free for a moment
// (200 ns), so that a thread that sends log after log, and takes the
// lock again right after composing its next record, keeps it: the lock's line
// and the pipe's state in the kernel stay on one CPU, where handing them to
// another CPU at every write made each write about half as dear again. After a
// few microseconds the waiter sleeps in pthread_mutex_lock like any other.
void lock_for_write();

inline int64_t record_time(const void *record)
{
    int64_t t;
    std::memcpy(&t, static_cast<const char *>(record) + offsetof(zr_log_hdr_t, timestamp), sizeof t);
    return t;
}

}  // namespace log_fifo_detail

// Writes a record of len bytes to fd in one write. Records up to PIPE_BUF are
// atomic on a pipe. A larger one that cannot fit beside the unread bytes is
// refused with -1 and errno EAGAIN, as a full pipe answers a small record,
// instead of leaving its first part in the FIFO. -1 with errno EBADF for fd -1
// (no syscall).
[[gnu::always_inline]] inline ssize_t write_record(int fd, const void *record, uint32_t len)
{
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (len > PIPE_BUF && !log_fifo_detail::pipe_can_take(fd, len)) {
        errno = EAGAIN;
        return -1;
    }
    return write(fd, record, len);
}

// zr_syslog_write_fifo_lock held for one write of log_fifo (lock_for_write).
class WriteLock {
public:
    WriteLock() { log_fifo_detail::lock_for_write(); }
    ~WriteLock() { pthread_mutex_unlock(&zr_syslog_write_fifo_lock); }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
};

// The write of write_log_fifo, zr_syslog_write_fifo_lock held. errno as the write left it.
[[gnu::always_inline]] inline ssize_t write_log_fifo_locked(const void *record, uint32_t len, LogFifoUse use)
{
    using namespace log_fifo_detail;
    const bool follows = use == LogFifoUse::follows_path;
    const int open_fd = log_fifo_ref().load(std::memory_order_relaxed);
    int fd = open_fd;
    if (follows && watch.due(record_time(record))) [[unlikely]]
        fd = follow_path(fd);
    const ssize_t r = write_record(fd, record, len);
    if (r < 0 && follows) [[unlikely]] {
        const int err = errno;
        fd = after_failed_write(fd, err);
        errno = err;
    }
    // Stored only when it changed: every send reads it before taking the lock,
    // and a store on each write would pull its line away from those readers.
    if (fd != open_fd) [[unlikely]]
        log_fifo_ref().store(fd, std::memory_order_relaxed);
    return r;
}

// write_log_fifo for the process send, inline. The send counts outside the lock,
// so the writes under it touch no line another sender just wrote.
[[gnu::always_inline]] inline ssize_t write_process_log_fifo(const void *record, uint32_t len)
{
    ssize_t r;
    int err = 0;
    {
        WriteLock lock;
        r = write_log_fifo_locked(record, len, LogFifoUse::follows_path);
        if (r < 0) [[unlikely]]
            err = errno;
    }
    if (r < 0) [[unlikely]]
        errno = err;  // as the write left it, whatever the unlock did
    return r;
}

// ensure_log_fifo_open, its common answer inline.
[[gnu::always_inline]] inline bool log_fifo_ready()
{
    return log_fifo_ref().load(std::memory_order_relaxed) >= 0 || ensure_log_fifo_open();
}

}  // namespace zr
