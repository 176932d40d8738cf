// Shared set-up of the benchmark process: a private root with the log FIFO,
// a thread draining it, and a draining /dev/log for glibc syslog(3).
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace zr::bench {

// Reads and discards everything arriving on a descriptor until stopped.
class Drain {
public:
    explicit Drain(int fd, bool datagram);
    ~Drain();
    Drain(const Drain &) = delete;
    Drain &operator=(const Drain &) = delete;
    unsigned long long bytes() const { return bytes_.load(std::memory_order_relaxed); }

private:
    void run();
    int fd_;
    bool datagram_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long long> bytes_{0};
    std::thread thread_;
};

struct Env {
    std::string root;          // temporary ZR_SYSLOG_ROOT
    std::string fifo_path;     // root + "/etc/logfifo"
    bool dev_log = false;      // a draining /dev/log is in place
    std::string dev_log_note;  // why not, when it is not
};

// Called once from main before any thread starts (the mount namespace needs it).
void prepare_dev_log(Env &env);
// Creates the root and its directories; sets ZR_SYSLOG_ROOT.
void prepare_root(Env &env);
Env &env();

// Allocation accounting of this process (malloc interposed by the benchmark binary).
unsigned long long allocations();
unsigned long long allocated_bytes();
long peak_rss_kib();

}  // namespace zr::bench
