// Loss accounting while logd does not read: logd is stopped (SIGSTOP) so its
// FIFO fills, sender threads go on logging far beyond what the FIFO holds, then
// logd goes on. No send may wait for the reader, and every log is either stored
// once or counted as lost: by the send that reports it, by the library's drop
// counters and by the failure summaries logd receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logd/counters.hpp"
#include "logd/store.hpp"
#include "logd_support/logd_process.hpp"
#include "support/send_env.hpp"
#include "support/temp_root.hpp"
#include "zr_syslog.h"
#include "zr_syslog_registry.h"

namespace zr::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kStallLogId = 0x421c0420u;  // plain text, counted in type 0 (Event)
constexpr int kThreads = 8;
constexpr int kPerThread = 2000;  // 16000 logs of some 130 bytes: the 64 KiB FIFO fills about 30 times over
// A send costs microseconds; a write that waited for the reader would not return
// at all while logd is stopped. The bound only has to tell the two apart: it
// leaves room for eight senders taking turns at the FIFO's write lock on two
// busy cores under a sanitizer, where a turn can wait for a preempted holder
// for tens of milliseconds.
constexpr auto kPromptSend = std::chrono::milliseconds(500);
constexpr auto kGuard = std::chrono::minutes(2);

struct SenderResult {
    std::vector<int> failed;  // numbers of the logs whose send reported failure
    Clock::duration slowest{};
    int slowest_n = -1;
};

// One sender thread: logs "stall <t> <n>" for n = 0 .. kPerThread - 1, each
// send timed on its own.
SenderResult send_logs(int t)
{
    SenderResult r;
    for (int n = 0; n < kPerThread; n++) {
        const Clock::time_point start = Clock::now();
        const int rc = zr_syslog(kStallLogId, "stall %d %d", t, n);
        const Clock::duration took = Clock::now() - start;
        if (rc < 0) r.failed.push_back(n);
        if (took > r.slowest) r.slowest = took, r.slowest_n = n;
    }
    return r;
}

// What logd stored: the numbers of each thread's logs as often as they came,
// and the counts of the failure summaries.
struct Stored {
    std::map<int, std::map<int, int>> logs;  // thread -> number -> times stored
    std::vector<int> summaries;
};

Stored read_store(const LogdProcess &logd)
{
    Stored out;
    std::string error;
    auto store = logd::Store::open(logd.db_path(), true, &error);
    EXPECT_TRUE(store) << error;
    if (!store) return out;
    int64_t after = 0;
    for (std::vector<logd::StoredRecord> rows; !(rows = store->after(after, 10000)).empty();) {
        for (const logd::StoredRecord &row : rows) {
            after = row.id;
            zr_log_hdr_t h;
            std::memcpy(&h, row.record.data(), sizeof h);
            const std::string text(reinterpret_cast<const char *>(row.record.data()) + sizeof h + h.private_len,
                                   h.text_len - h.private_len - 1);
            int t, n;
            if (h.log_id == kStallLogId && std::sscanf(text.c_str(), "stall %d %d", &t, &n) == 2) {
                EXPECT_EQ(row.source, "/etc/logfifo");
                out.logs[t][n]++;
            } else if (h.log_id == ZR_FAILURE_REPORT_LOG_ID) {
                // The text is in the system language.
                int count = -1;
                if (std::sscanf(text.c_str(), LOG_TR("Send log failed %d times in 10 seconds\n"), &count) != 1)
                    ADD_FAILURE() << "summary text: " << text;
                out.summaries.push_back(count);
            }
        }
    }
    return out;
}

class StalledReaderTest : public ::testing::Test {
protected:
    void SetUp() override { reset_transport_state(); }
    void TearDown() override
    {
        zr_syslog_release();
        reset_transport_state();
    }
    TempRoot root;
};

TEST_F(StalledReaderTest, EveryLogIsStoredOnceOrCountedAndNoSendWaits)
{
    LogdProcess logd(root.path(), "[fifos]\npipe_size = 65536\n[ipc]\nfile_service_dir = \"\"\n");
    ASSERT_TRUE(logd.start()) << logd.output();
    ASSERT_TRUE(logd.wait_counter("self_logs", 1));  // "started" is stored: logd is idle
    zr_platform_configure("app_id=25");
    zr_syslog_init(25);
    ASSERT_GE(log_fifo, 0);
    ASSERT_EQ(zr_syslog_loopup_log_format_cb(kStallLogId), nullptr) << "the test needs a log id of plain text";
    const uint64_t sends_before = total_sends(), drops_before = total_drops();
    const uint64_t type_drops_before = zr_syslog_log_counter[0].drop_count;
    const int64_t received_before = logd.counter("received");

    ASSERT_TRUE(logd.pause());
    std::vector<SenderResult> results(kThreads);
    std::atomic<int> done{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; t++)
        senders.emplace_back([&, t] {
            results[t] = send_logs(t);
            done++;
        });
    // Every sender finishes while logd is still stopped: none waits for it.
    const Clock::time_point guard = Clock::now() + kGuard;
    while (done.load() < kThreads && Clock::now() < guard) std::this_thread::yield();
    const bool all_returned = done.load() == kThreads;
    // The window of failures closes with the next failure more than 10 seconds
    // after it opened: one stamped that late sends the summary of the last
    // window to logd, which is still stopped; that send does not wait either.
    const int open_window = zr_get_log_fail_count();
    zr_log_hdr_t later{};
    later.magic = ZR_LOG_MAGIC;
    later.log_id = kStallLogId;
    later.timestamp = static_cast<int64_t>(std::time(nullptr)) + 11;
    later.text_len = 1;
    const Clock::time_point closing = Clock::now();
    zr_syslog_send_failed_log_by_tipc(&later);
    const Clock::duration closed_in = Clock::now() - closing;
    ASSERT_TRUE(logd.resume());
    for (std::thread &s : senders) s.join();
    ASSERT_TRUE(all_returned) << "a send waited for the stopped reader";
    EXPECT_LE(closed_in, kPromptSend) << "the summary waited for the stopped reader";

    uint64_t failed = 0;
    for (int t = 0; t < kThreads; t++) {
        const SenderResult &r = results[t];
        failed += r.failed.size();
        EXPECT_LE(r.slowest, kPromptSend) << "thread " << t << ", log " << r.slowest_n << " took "
                                          << std::chrono::duration_cast<std::chrono::microseconds>(r.slowest).count()
                                          << " us";
    }
    const uint64_t total = uint64_t{kThreads} * kPerThread;
    const uint64_t drops = total_drops() - drops_before;
    EXPECT_EQ(total_sends() - sends_before, total);
    EXPECT_EQ(drops, failed) << "a send that failed is a drop, and only such a send";
    EXPECT_EQ(zr_syslog_log_counter[0].drop_count - type_drops_before, drops) << "the type's drops are the total's";
    ASSERT_GT(failed, total / 2) << "the FIFO was to overflow many times over";

    // Everything that reached the FIFO is stored, and the summaries have come.
    const uint64_t arrived = total - failed;
    ASSERT_TRUE(logd.wait_counter("received", received_before + static_cast<int64_t>(arrived))) << *logd.stats();
    if (open_window >= 100) {
        ASSERT_TRUE(logd.wait_counter("failure_summaries", 1)) << *logd.stats();
    }
    const Stored stored = read_store(logd);

    // Each thread's logs: stored exactly once unless its send failed, never when it did.
    uint64_t stored_logs = 0;
    for (int t = 0; t < kThreads; t++) {
        std::vector<bool> lost(kPerThread, false);
        for (int n : results[t].failed) lost[n] = true;
        const auto it = stored.logs.find(t);
        const std::map<int, int> none;
        const std::map<int, int> &got = it == stored.logs.end() ? none : it->second;
        int missing = 0, doubled = 0, lost_but_stored = 0;
        for (int n = 0; n < kPerThread; n++) {
            const auto g = got.find(n);
            const int times = g == got.end() ? 0 : g->second;
            stored_logs += times;
            if (lost[n] && times) lost_but_stored++;
            if (!lost[n] && times == 0) missing++;
            if (times > 1) doubled++;
        }
        EXPECT_EQ(missing, 0) << "thread " << t << ": sent, not counted, not stored";
        EXPECT_EQ(doubled, 0) << "thread " << t;
        EXPECT_EQ(lost_but_stored, 0) << "thread " << t;
    }
    EXPECT_EQ(stored_logs, arrived);

    // The summaries: each window counts its failures but the one that opened it,
    // and a window of fewer than 100 closes without a summary (only the last
    // one can be that small while every send fails).
    int64_t summarised = 0;
    for (int n : stored.summaries) {
        EXPECT_GE(n, 100) << "a summary's count";
        summarised += n;
    }
    const uint64_t windows = stored.summaries.size() + (open_window >= 100 ? 0 : 1);
    const uint64_t unsummarised = open_window >= 100 ? 0 : static_cast<uint64_t>(open_window);
    EXPECT_EQ(static_cast<uint64_t>(summarised) + unsummarised + windows, drops)
        << stored.summaries.size() << " summaries, " << open_window << " failures in the last window";

    // logd's own counters: what it read is what it stored, nothing refused.
    const std::optional<std::string> stats = logd.stats();
    ASSERT_TRUE(stats);
    EXPECT_EQ(logd::counter_value(*stats, "refused"), 0) << *stats;
    EXPECT_EQ(logd::counter_value(*stats, "failure_summaries"), static_cast<int64_t>(stored.summaries.size()));
    EXPECT_EQ(logd::counter_value(*stats, "received").value_or(-1) - received_before, static_cast<int64_t>(arrived))
        << *stats;
    EXPECT_EQ(logd.stop(), 0);
}

}  // namespace
}  // namespace zr::test
