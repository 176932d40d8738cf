// Memory of a sending process: a fresh process (this binary, started again) that
// initialises the library like a daemon, reports its peak RSS, sends a burst of
// logs from some threads and reports its peak RSS and allocations again.
#pragma once

#include <string>

namespace zr::bench {

inline constexpr const char *kBurstChildFlag = "--zr-burst-child";

struct BurstResult {
    int threads = 0;
    bool ok = false;
    std::string note;
    long rss_after_init_kib = 0;
    long rss_after_burst_kib = 0;
    unsigned long long logs = 0;
    unsigned long long alloc_bytes = 0;  // allocated during the burst
    unsigned long long failed = 0;
};

// Runs the child: `threads` threads, each sending logs_per_thread logs.
BurstResult run_burst(int threads, unsigned long long logs_per_thread);

// The child's main: argv is {exe, kBurstChildFlag, threads, logs_per_thread}.
int burst_child(int argc, char **argv);

}  // namespace zr::bench
