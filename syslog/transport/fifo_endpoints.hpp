// The process's FIFO endpoints: where the log and local-database FIFOs live on
// disk, how they are made and opened, and the one write that puts a record on a
// FIFO. Shared by initialisation and every send path.
#pragma once

#include <sys/types.h>

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "zr_syslog_send.h"

namespace zr {

// Resolved file-system paths (root + the appliance path) of the two process
// FIFOs; set at initialisation, read by the lazy opens.
const char *log_fifo_os_path();
const char *localdb_fifo_os_path();

// Sets log_fifo_path / log_localdb_fifo_path (cut to 63 characters) and their
// resolved forms; false (resolved form empty, errno ENAMETOOLONG) when root +
// path does not fit. An empty path leaves the resolved form empty too.
bool set_log_fifo_path(const char *path);
bool set_localdb_fifo_path(const char *path);

// Root + path into out; false (errno ENAMETOOLONG) when it does not fit.
bool resolve_path(char *out, size_t size, const char *path);

// mkfifo with mode 0600; an existing FIFO is not a failure. false with errno set.
bool make_fifo(const char *os_path);
// Opens a FIFO non-blocking: read-write for the endpoints of initialisation (the
// process holds a reader end), write-only for the lazy opens of the sends.
int open_fifo_rdwr(const char *os_path);
int open_fifo_wronly(const char *os_path);

// Local-database messages go in one write and are refused rather than torn when
// they do not fit, so their pipe is grown to hold the largest one. Where the system
// does not allow it, the pipe keeps its size and the largest messages are refused.
void fit_largest_localdb_message(int fd);

class MutexLock {
public:
    explicit MutexLock(pthread_mutex_t &m) : m_(m) { pthread_mutex_lock(&m_); }
    ~MutexLock() { pthread_mutex_unlock(&m_); }
    MutexLock(const MutexLock &) = delete;
    MutexLock &operator=(const MutexLock &) = delete;

private:
    pthread_mutex_t &m_;
};

// log_fifo is a plain exported int; inside the library every access is atomic.
inline std::atomic_ref<int> log_fifo_ref() { return std::atomic_ref<int>(log_fifo); }

// write_record, the one write of a record to a FIFO, is in log_fifo_write.hpp.

// true when os_path names a FIFO other than the one fd has open: the reader
// made the FIFO anew, and what fd still writes into nobody will read at that path.
// Nothing, or something else than a FIFO, at the path is not a new FIFO.
bool names_another_fifo(int fd, const char *os_path);

// The once-a-second pace of that check, in record time (the record's timestamp).
class FifoWatch {
public:
    // true at the first record of each second (record times that differ).
    bool due(int64_t record_time)
    {
        if (record_time == checked_) return false;
        checked_ = record_time;
        return true;
    }

private:
    int64_t checked_ = INT64_MIN;
};

// How a write treats log_fifo. The sends that open it (follows_path) close a
// descriptor whose reader has gone (EPIPE), so the next send opens the FIFO
// again, and follow the path: at the first record of each second and after
// every other failed write, a descriptor whose path now names another FIFO is
// replaced by one of that FIFO (-1 while it has no reader, to be opened by a
// later send). Callers that never open it keep the descriptor as it is; it
// serves again once a reader is back.
enum class LogFifoUse { follows_path, as_is };

// write_record on log_fifo under zr_syslog_write_fifo_lock, the record time
// taken from the record's header.
ssize_t write_log_fifo(const void *record, uint32_t len, LogFifoUse use);

// Opens log_fifo write-only under the lock when it is closed. Returns false with
// errno set when the open failed for another reason than a missing reader (ENXIO).
// The process send's test of an open descriptor is inline (log_fifo_write.hpp).
bool ensure_log_fifo_open();

// Same for the calling thread's thread_log_fifo (no lock: the descriptor is the thread's).
bool ensure_thread_fifo_open();
// write_record on thread_log_fifo, closing it on EPIPE. A descriptor the send
// opened on the process FIFO path follows that path as log_fifo does.
ssize_t write_thread_fifo(const void *record, uint32_t len);
// Takes a newly opened descriptor as the thread's own FIFO; the previous one and,
// at thread exit, this one are closed.
void adopt_thread_fifo(int fd);

// Ignores SIGPIPE for the process: a FIFO without reader fails the write instead.
void ignore_sigpipe();

}  // namespace zr
