#include "burst.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_env.hpp"
#include "bench_logs.hpp"
#include "syslog/vocab/local_time_cache.hpp"

namespace zr::bench {

BurstResult run_burst(int threads, unsigned long long logs_per_thread)
{
    BurstResult r;
    r.threads = threads;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        r.note = "cannot find this program";
        return r;
    }
    exe[n] = '\0';
    // The child sends to this process's FIFO (ZR_SYSLOG_ROOT is inherited), which the drain empties.
    const std::string cmd = std::string("ZR_BENCH_CHILD=1 '") + exe + "' " + kBurstChildFlag + " " +
                            std::to_string(threads) + " " + std::to_string(logs_per_thread);
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) {
        r.note = "cannot start the child";
        return r;
    }
    char line[512] = "";
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    const int status = pclose(p);
    if (!got || status != 0 ||
        std::sscanf(line, "init_kib=%ld burst_kib=%ld logs=%llu alloc_bytes=%llu failed=%llu", &r.rss_after_init_kib,
                    &r.rss_after_burst_kib, &r.logs, &r.alloc_bytes, &r.failed) != 5) {
        r.note = "child answered \"" + std::string(line) + "\"";
        return r;
    }
    r.ok = true;
    return r;
}

int burst_child(int argc, char **argv)
{
    if (argc < 4) return 2;
    const int threads = std::atoi(argv[2]);
    const unsigned long long per_thread = std::strtoull(argv[3], nullptr, 10);
    Env &e = env();
    prepare_root(e);
    zr_syslog_init(10);
    // Set-up that happens once per process, not per log: the texts the benchmark's
    // sends are made of, and the time zone (glibc's data and the library's model
    // of the zone), which the first local time conversion of a session log would
    // otherwise read (and allocate) mid-burst.
    plain_message();
    threat_record();
    std::tm zone_loaded;
    zr::local_time(time(nullptr), &zone_loaded);
    const long init_kib = peak_rss_kib();

    // The threads are made before the count starts, so only what the sends
    // allocate is counted (joining allocates nothing).
    std::atomic<unsigned long long> failed{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            unsigned long long f = 0;
            int (*const sends[])() = {send_plain, send_session, send_threat};
            // A send that finds the FIFO full waits for the reader to make room
            // and is made again, so the burst delivers every log.
            for (unsigned long long i = 0; i < per_thread; ++i)
                while (sends[i % 3]() < 0) {
                    ++f;
                    wait_fifo_below(log_fifo, fcntl(log_fifo, F_GETPIPE_SZ) / 2);
                }
            failed.fetch_add(f);
        });
    const unsigned long long before = allocated_bytes();
    go.store(true);
    for (auto &th : pool) th.join();
    const unsigned long long alloc = allocated_bytes() - before;
    std::printf("init_kib=%ld burst_kib=%ld logs=%llu alloc_bytes=%llu failed=%llu\n", init_kib, peak_rss_kib(),
                per_thread * static_cast<unsigned long long>(threads), alloc, failed.load());
    return 0;
}

}  // namespace zr::bench
