// The partial-write report and the failure window.
//
// The window: the first failed record opens it (uncounted), every failure whose
// timestamp lies at most 10 seconds after its start is counted, and the first
// failure after it closes it. When the closed window counted 100 or more, a
// summary record travels to the log daemon over IPC rather than through the
// FIFO that is failing. Threads failing at once share the window: exactly one
// failure closes it, and every other is counted in exactly one window.
#include "syslog/transport/failure_report.hpp"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "syslog/transport/log_daemon.hpp"
#include "syslog/transport/log_record.hpp"
#include "zr_syslog_platform.h"
#include "zr_syslog_send.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

constexpr int64_t kReportInterval = 299;      // seconds between partial-write messages, exclusive
constexpr int32_t kWindowSeconds = 10;
constexpr int kSummaryThreshold = 100;
constexpr uint32_t kSummaryMsgSize = 256;
constexpr int kSummaryMsgType = 7;

// The summary: a record header and a short text, in one IPC message.
struct SummaryMsg {
    zr_log_hdr_t hdr;
    char text[kSummaryMsgSize - ZR_LOG_HDR_SIZE];  // 144: text and NUL
};
static_assert(sizeof(SummaryMsg) == kSummaryMsgSize);
constexpr uint32_t kSummaryTextSize = sizeof(SummaryMsg::text);

std::atomic<ReportClock> g_report_clock{time};
std::atomic<int64_t> last_time{0};
std::atomic<int> failed_count{0};
std::atomic<int64_t> failed_time{0};

// Sends the summary of `count` failures, stamped like the failed record.
bool send_failure_summary(const zr_log_hdr_t &failed, int count)
{
    auto *msg = static_cast<SummaryMsg *>(ipcmsg_alloc(kSummaryMsgSize));
    if (!msg) {
        std::puts("SYSLOG: cannot alloc");
        return false;
    }
    std::memset(msg, 0, kSummaryMsgSize);
    msg->hdr.magic = ZR_LOG_MAGIC;
    msg->hdr.log_id = ZR_FAILURE_REPORT_LOG_ID;
    msg->hdr.vsys_id = failed.vsys_id;
    msg->hdr.sender_app_id = failed.sender_app_id;
    msg->hdr.timestamp = failed.timestamp;
    int n = std::snprintf(msg->text, kSummaryTextSize, LOG_TR("Send log failed %d times in 10 seconds\n"), count);
    if (n < 0) n = 0;
    if (static_cast<uint32_t>(n) >= kSummaryTextSize) n = kSummaryTextSize - 1;  // cut text
    msg->hdr.text_len = static_cast<uint32_t>(n) + 1;
    ipcmsg_send(kLogDaemon, 0, kSummaryMsgType, msg, ZR_LOG_HDR_SIZE + msg->hdr.text_len);
    ipcmsg_free(msg);
    return true;
}

// A failure at t lies in the window that started at start when it is at most 10
// seconds later (an earlier one counts as inside too).
bool inside_window(int64_t t, int64_t start)
{
    const auto since_start = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(t) -
                                                                        static_cast<uint64_t>(start)));
    return since_start <= kWindowSeconds;
}

// The failure `failed` has moved the window's start from `start` to its own time:
// the closed window's count is taken (failures counted meanwhile stay for the new
// one) and summarised when it reached the threshold. A summary that cannot be sent
// leaves count and window as they were, for the next failure to try again.
int close_window(const zr_log_hdr_t &failed, int64_t start)
{
    const int count = failed_count.exchange(0);
    if (count < kSummaryThreshold) return -1;
    if (send_failure_summary(failed, count)) return 0;
    failed_count.fetch_add(count);
    int64_t moved = failed.timestamp;
    failed_time.compare_exchange_strong(moved, start);
    return -1;
}

}  // namespace

void set_report_clock(ReportClock clock) { g_report_clock.store(clock ? clock : time); }

void reset_failure_accounting()
{
    last_time.store(0);
    failed_count.store(0);
    failed_time.store(0);
}

}  // namespace zr

using namespace zr;

extern "C" void zr_syslog_write_error_print(const void *record, uint32_t expected, uint32_t written, int kind)
{
    if (!record) return;
    time_t now = g_report_clock.load(std::memory_order_relaxed)(nullptr);
    if (now < 0 || now - last_time.load(std::memory_order_relaxed) <= kReportInterval) return;
    last_time.store(now, std::memory_order_relaxed);
    uint32_t id;
    std::memcpy(&id, static_cast<const char *>(record) + offsetof(zr_log_hdr_t, log_id), sizeof id);
    console_print("Error(%d): write only part of log(0x%x, 0x%x), id(%d), type(%d), module(%d), submodule(%d).\n",
                  kind, expected, written, static_cast<int>(id), static_cast<int>(ZR_LOG_ID_TYPE(id)),
                  static_cast<int>(ZR_LOG_ID_MODULE(id)), static_cast<int>(ZR_LOG_ID_SUBMODULE(id)));
}

extern "C" int zr_syslog_send_failed_log_by_tipc(const void *record)
{
    if (!record) return -1;
    zr_log_hdr_t failed;
    std::memcpy(&failed, record, sizeof failed);
    const int64_t t = failed.timestamp;
    // Of failures that find the window over at once, in several threads, only the
    // one that moves its start closes it; the others are counted in the new one.
    int64_t start = failed_time.load();
    while (!inside_window(t, start))
        if (failed_time.compare_exchange_weak(start, t)) return close_window(failed, start);
    failed_count.fetch_add(1);
    return -1;
}

extern "C" int zr_get_log_fail_count(void) { return failed_count.load(std::memory_order_relaxed); }
