// Logs sent from several threads of the test process through the library to
// logd's FIFO, each one named by its thread and number ("burst <t> <n>"), kept
// within a window of what logd has stored so that the FIFO never overflows. The
// window follows logd's newest row id; while logd does not answer, the senders
// wait.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "logd_support/logd_process.hpp"

namespace zr::test {

// A log id without a format callback of its own: the library formats the
// burst's text from its format string. (A log id that a family registers reads
// its own argument list, which "burst %d %d" does not give.)
inline constexpr uint32_t kBurstLogId = 0x421c0420u;

struct BurstResult {
    uint64_t sent = 0;     // the library's send count
    uint64_t dropped = 0;  // the library's drop count (failed FIFO writes)
};

// Sends threads x per_thread logs (log id kBurstLogId). `between` runs on the
// calling thread after every look at logd's counters (to read receivers, or to
// stop and start logd); it gets the number of logs issued so far.
BurstResult send_burst(const LogdProcess &logd, int threads, int per_thread, uint32_t window,
                       const std::function<void(uint64_t issued)> &between);
// The same; `between` may call hold() to keep the senders back until its next
// look at logd's counters: hold returns once every log sent so far has been
// written, so that logd can be stopped without a sender meeting a FIFO that
// has no reader (such a log would be a counted drop of the library).
BurstResult send_burst(const LogdProcess &logd, int threads, int per_thread, uint32_t window,
                       const std::function<void(uint64_t issued, const std::function<void()> &hold)> &between);

// The names ("<t> <n>") in the messages, and whether one came twice.
struct Names {
    std::set<std::string> unique;
    size_t duplicates = 0;
    size_t total = 0;
    size_t seen = 0;  // messages looked at so far
    // Looks at the messages after the ones seen before (a receiver's list only grows).
    void take(const std::vector<std::string> &messages);
};
Names burst_names(const std::vector<std::string> &messages);

}  // namespace zr::test
