#include "logd_support/burst.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/send_env.hpp"
#include "zr_syslog.h"

namespace zr::test {

BurstResult send_burst(const LogdProcess &logd, int threads, int per_thread, uint32_t window,
                       const std::function<void(uint64_t issued, const std::function<void()> &hold)> &between)
{
    const uint64_t total = static_cast<uint64_t>(threads) * static_cast<uint64_t>(per_thread);
    const uint64_t sends_before = total_sends(), drops_before = total_drops();
    const int64_t stored_before = std::max<int64_t>(0, logd.counter("last_id"));
    // Every log takes a ticket first and is sent once its ticket is below the
    // window's end; `written` counts the sends that are done.
    std::atomic<uint64_t> issued{0}, written{0}, allowed{window};
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; t++) {
        senders.emplace_back([&, t] {
            for (int n = 0; n < per_thread; n++) {
                const uint64_t ticket = issued++;
                while (ticket >= allowed.load()) sched_yield();
                zr_syslog(kBurstLogId, "burst %d %d", t, n);
                written++;
            }
        });
    }
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    const std::function<void()> hold = [&] {
        allowed = std::min(allowed.load(), issued.load());  // no further ticket goes out
        while (written.load() < allowed.load() && std::chrono::steady_clock::now() < guard) sched_yield();
    };
    while (issued.load() < total && std::chrono::steady_clock::now() < guard) {
        // Row ids outlive a restart of logd; its own few logs only widen the window a little.
        int64_t stored = logd.counter("last_id");
        if (stored >= stored_before) allowed = static_cast<uint64_t>(stored - stored_before) + window;
        if (between) between(std::min(written.load(), total), hold);
        sched_yield();
    }
    allowed = total;  // never leave a sender waiting
    for (auto &s : senders) s.join();
    return {total_sends() - sends_before, total_drops() - drops_before};
}

BurstResult send_burst(const LogdProcess &logd, int threads, int per_thread, uint32_t window,
                       const std::function<void(uint64_t issued)> &between)
{
    return send_burst(logd, threads, per_thread, window, [&](uint64_t issued, const std::function<void()> &) {
        if (between) between(issued);
    });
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
