#include "logd_support/burst.hpp"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/send_env.hpp"
#include "zr_syslog.h"

namespace zr::test {

BurstResult send_burst(const LogdProcess &logd, int threads, int per_thread, uint32_t window,
                       const std::function<void(uint64_t)> &between)
{
    const uint64_t total = static_cast<uint64_t>(threads) * static_cast<uint64_t>(per_thread);
    const uint64_t sends_before = total_sends(), drops_before = total_drops();
    const int64_t stored_before = std::max<int64_t>(0, logd.counter("last_id"));
    std::atomic<uint64_t> issued{0}, allowed{window};
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; t++) {
        senders.emplace_back([&, t] {
            for (int n = 0; n < per_thread; n++) {
                while (issued.load() >= allowed.load()) sched_yield();
                issued++;
                zr_syslog(kBurstLogId, "burst %d %d", t, n);
            }
        });
    }
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (issued.load() < total && std::chrono::steady_clock::now() < guard) {
        // Row ids outlive a restart of logd; its own few logs only widen the window a little.
        int64_t stored = logd.counter("last_id");
        if (stored >= stored_before) allowed = static_cast<uint64_t>(stored - stored_before) + window;
        if (between) between(issued.load());
        sched_yield();
    }
    allowed = total;  // never leave a sender waiting
    for (auto &s : senders) s.join();
    return {total_sends() - sends_before, total_drops() - drops_before};
}

void Names::take(const std::vector<std::string> &messages)
{
    for (; seen < messages.size(); seen++) {
        const std::string &m = messages[seen];
        size_t at = m.rfind("burst ");
        if (at == std::string::npos) continue;
        total++;
        if (!unique.insert(m.substr(at + 6)).second) duplicates++;
    }
}

Names burst_names(const std::vector<std::string> &messages)
{
    Names out;
    out.take(messages);
    return out;
}

}  // namespace zr::test
