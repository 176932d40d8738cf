// Shared set-up of the benchmark process: a private root with the log FIFO and
// a thread draining it, a draining /dev/log for glibc syslog(3), and the
// process's allocation and memory accounting.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zr::bench {

// Reads and discards everything arriving on a descriptor until destroyed.
//
// How the reader waits changes what a write costs its sender: a write that finds
// the reader asleep in poll also wakes it. In `timed` mode the drain sleeps a
// fixed pause and then empties the descriptor, so no write ever wakes it and a
// floor measures the write alone. In `poll` mode it waits in poll, as a log
// daemon or system logger does, and every sender pays for the wake-ups.
class Drain {
public:
    enum class Mode { timed, poll };
    static constexpr unsigned kTimedPauseUs = 200;

    Drain(int fd, bool datagram, Mode mode);
    ~Drain();
    Drain(const Drain &) = delete;
    Drain &operator=(const Drain &) = delete;
    unsigned long long bytes() const { return bytes_.load(std::memory_order_relaxed); }
    void set_mode(Mode mode) { mode_.store(mode, std::memory_order_relaxed); }

private:
    void run();
    int fd_;
    bool datagram_;
    std::atomic<Mode> mode_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long long> bytes_{0};
    std::thread thread_;
};

struct Env {
    std::string root;           // temporary ZR_SYSLOG_ROOT
    std::string fifo_path;      // root + "/etc/logfifo"
    int fifo_reader = -1;       // the log daemon's end, drained for the whole run
    int fifo_writer = -1;       // the floors' own writer on the same FIFO
    int pipe_size = 0;          // bytes the FIFO holds
    std::unique_ptr<Drain> fifo_drain;
    bool dev_log = false;       // a draining /dev/log is in place
    std::string dev_log_note;   // why not, when it is not
    std::unique_ptr<Drain> dev_log_drain;
    std::string real_dev_dir;   // where the real /dev is bound while /dev is private
    std::string socket_dir;     // the reader socket's directory when /dev/log is bound over
    std::vector<std::string> notes;  // findings of the run printed under the table
};

Env &env();

// Called first thing in main, before any thread starts: a mount namespace can
// only be entered by a single-threaded process.
void prepare_dev_log(Env &env);
// Creates the root and its directories and sets ZR_SYSLOG_ROOT (or adopts the
// root already in the environment, for a child process).
void prepare_root(Env &env);
// After zr_syslog_init has made the FIFO: opens the reader, starts the drain and
// opens the floors' writer.
void open_fifo(Env &env);
// Switches the log FIFO's drain (between benchmarks, from Setup and Teardown).
void fifo_drain_mode(Drain::Mode mode);
// Waits until fewer than `bytes` bytes wait in the FIFO behind fd (either end).
void wait_fifo_below(int fd, int bytes);
// Waits until the drain has emptied the log FIFO.
void wait_fifo_empty();
// Removes the private root.
void remove_root(Env &env);

// Allocation accounting of this process (malloc and friends are interposed by
// the benchmark binary).
unsigned long long allocations();
unsigned long long allocated_bytes();
long peak_rss_kib();

}  // namespace zr::bench
