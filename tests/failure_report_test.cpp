// Send-failure accounting: the failure window and its IPC summary to the log
// daemon, and the rate-limited partial-write report.
#include <gtest/gtest.h>

#include <barrier>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/send_env.hpp"
#include "syslog/platform/ipc_endpoint.hpp"
#include "syslog/transport/failure_report.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::ManualClock;
using zr::test::SendEnv;

constexpr uint32_t kEventId = 0x421c0420;  // an event log without a format callback
constexpr zr_ipc_dest_t kLogDaemon = 4;
constexpr uint32_t kSummaryType = 7;

// length is the size of the whole message body, kept apart from text so that a test can hold it
// against the text_len the header claims. In a message too short for a header, hdr stays zero and
// text empty.
struct Summary {
    zr_log_hdr_t hdr{};
    std::string text;
    size_t length = 0;
};

// Gives nullopt when no message comes within timeout_ms. A wrong message type fails the test but
// is still parsed, so the caller's checks run too.
std::optional<Summary> receive_summary(zr::ipc::Endpoint &logd, int timeout_ms)
{
    auto msg = logd.receive(timeout_ms);
    if (!msg) return std::nullopt;
    Summary s;
    EXPECT_EQ(msg->type, kSummaryType);
    s.length = msg->body.size();
    // Must come before the copy and the subtraction below: with fewer bytes than a header, the
    // unsigned difference would wrap to a huge text length.
    if (s.length < sizeof s.hdr) return s;
    std::memcpy(&s.hdr, msg->body.data(), sizeof s.hdr);
    const char *text = reinterpret_cast<const char *>(msg->body.data()) + ZR_LOG_HDR_SIZE;
    // strnlen keeps the read inside the body even when the text has no terminator. The terminator
    // is not part of text, hence the + 1 where tests compare it with text_len.
    s.text.assign(text, strnlen(text, s.length - ZR_LOG_HDR_SIZE));
    return s;
}

// Sends that fail for want of a reader, at chosen record times.
class FailingSends : public testing::Test {
protected:
    void SetUp() override
    {
        zr_syslog_release();
        env.reader.reset();
        // Bound before the first failure, so that the test itself holds the log daemon's end when
        // a summary is sent.
        logd = zr::ipc::Endpoint::bind(kLogDaemon);
        ASSERT_NE(logd, nullptr) << std::strerror(errno);
    }
    // The clock is set first because the record takes its time from it, and the failure window is
    // measured in record times. A failed ASSERT here leaves only this helper, not the calling
    // test.
    void fail_at(time_t t, uint16_t vsys = 0)
    {
        ManualClock::now = t;
        ASSERT_EQ(zr_vsyslog(vsys, kEventId, "lost"), -1);
    }
    SendEnv env;
    std::unique_ptr<zr::ipc::Endpoint> logd;
};

TEST_F(FailingSends, WindowOfManyFailuresSendsOneSummaryWhenItCloses)
{
    const time_t t0 = 1700000000;
    // Integer division spreads the 150 failures over t0 to t0 + 10: i = 15 gives 1, i = 148 gives
    // 9 and i = 149 gives 10. None falls outside the window, so one opens it and 149 are counted.
    for (int i = 0; i < 150; ++i) fail_at(t0 + i * 10 / 149, 1);
    EXPECT_EQ(zr_get_log_fail_count(), 149) << "the failure that opened the window is not counted";
    EXPECT_FALSE(logd->receive(0)) << "nothing while the window is open";

    // 11 seconds after the start is the first whole second outside the window. This failure uses
    // vsys 6 where the earlier ones used 1, so the summary shows which record its header was taken
    // from.
    fail_at(t0 + 11, 6);
    auto summary = receive_summary(*logd, 5000);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->hdr.magic, ZR_LOG_MAGIC);
    EXPECT_EQ(summary->hdr.log_id, ZR_FAILURE_REPORT_LOG_ID);
    EXPECT_EQ(summary->hdr.vsys_id, 6) << "stamped like the failed record";
    EXPECT_EQ(summary->hdr.sender_app_id, SendEnv::kAppId);
    EXPECT_EQ(summary->hdr.timestamp, t0 + 11);
    EXPECT_EQ(summary->text, "Send log failed 149 times in 10 seconds\n");
    // text_len counts the terminating null, and the next check shows that the body ends right
    // there, without padding.
    EXPECT_EQ(summary->hdr.text_len, summary->text.size() + 1);
    EXPECT_EQ(summary->length, ZR_LOG_HDR_SIZE + summary->hdr.text_len);
    EXPECT_EQ(zr_get_log_fail_count(), 0);
    EXPECT_FALSE(logd->receive(0)) << "exactly one summary";

    // The failure that sent it opened the next window.
    fail_at(t0 + 21);
    // 21 - 11 = 10 seconds, still inside the window opened at t0 + 11. Measured from t0 this
    // failure would have closed a window and left the count at 0.
    EXPECT_EQ(zr_get_log_fail_count(), 1);
}

TEST_F(FailingSends, FewerThanAHundredFailuresCloseSilently)
{
    const time_t t0 = 1700000000;
    fail_at(t0);
    // Ten seconds after the start still belongs to the window. These 99 and the early one below
    // make 100 counted failures, the smallest number that is reported.
    for (int i = 0; i < 99; ++i) fail_at(t0 + 10);
    fail_at(t0 - 500);  // earlier than the window start: inside it
    EXPECT_EQ(zr_get_log_fail_count(), 100);
    fail_at(t0 + 11);
    ASSERT_TRUE(receive_summary(*logd, 5000)) << "100 counted failures are enough";

    // Closes the window opened at t0 + 11, which counted nothing and so sends nothing, and opens a
    // new one. The 99 that follow stay one short of a summary.
    fail_at(t0 + 100);
    for (int i = 0; i < 99; ++i) fail_at(t0 + 100);
    EXPECT_EQ(zr_get_log_fail_count(), 99);
    fail_at(t0 + 111);
    EXPECT_EQ(zr_get_log_fail_count(), 0);
    EXPECT_FALSE(logd->receive(0));
}

// Threads that fail together, window after window (they wait for each other
// at every window's start): each window has one opening failure and one
// summary, and every other failure is counted in exactly one summary.
TEST_F(FailingSends, FailuresOfManyThreadsAtOnceAreSummarisedOnce)
{
    constexpr int kThreads = 8, kWindows = 5, kPerWindow = 500;
    const time_t t0 = 1700000000;
    // No thread may start a window before all have finished the one before. Otherwise a fast
    // thread would move the time on and close a window in which others are still failing.
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            zr_log_hdr_t failed{};
            failed.magic = ZR_LOG_MAGIC;
            failed.log_id = kEventId;
            failed.text_len = 1;
            for (int w = 0; w < kWindows; ++w) {
                failed.timestamp = t0 + 11 * w;
                start.arrive_and_wait();
                // Calls the accounting directly with a header of the thread's own. The time comes
                // from that header, so the threads need not share the manual clock.
                for (int n = 0; n < kPerWindow; ++n) zr_syslog_send_failed_log_by_tipc(&failed);
            }
        });
    for (std::thread &t : threads) t.join();
    // The last window has no successor to close it, so one more failure at t0 + 55 does. It must
    // follow the joins, or failures still under way would miss the fifth summary.
    zr_log_hdr_t closing{};
    closing.magic = ZR_LOG_MAGIC;
    closing.timestamp = t0 + 11 * kWindows;
    EXPECT_EQ(zr_syslog_send_failed_log_by_tipc(&closing), 0);

    std::vector<int> counts;
    while (std::optional<Summary> s = receive_summary(*logd, 0)) {
        // Stays -1 if the text does not parse, which then spoils the sum below as well.
        int n = -1;
        EXPECT_EQ(std::sscanf(s->text.c_str(), "Send log failed %d times in 10 seconds\n", &n), 1) << s->text;
        counts.push_back(n);
    }
    EXPECT_EQ(counts.size(), static_cast<size_t>(kWindows)) << "one summary per window";
    // 8 * 500 = 4000 failures per window, less the one that opens it, is 3999; five windows give
    // 19995.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), kThreads * kPerWindow * kWindows - kWindows)
        << "every failure but the windows' first ones counted once";
}

TEST(FailureWindow, SummaryTextIsTranslatedInTheSystemLanguage)
{
    if (!std::setlocale(LC_ALL, "zh_CN.UTF-8")) GTEST_SKIP() << "zh_CN.UTF-8 locale missing";
    SendEnv env;
    auto logd = zr::ipc::Endpoint::bind(kLogDaemon);
    ASSERT_NE(logd, nullptr);
    const int saved = _system_language;
    _system_language = 2;
    zr_log_hdr_t failed{};
    failed.timestamp = 100;
    // The first of the 101 opens the window at 100 and the other 100 are counted, just enough for
    // a summary. The failure at 111 is 11 seconds on and sends it.
    for (int i = 0; i < 101; ++i) zr_syslog_send_failed_log_by_tipc(&failed);
    failed.timestamp = 111;
    EXPECT_EQ(zr_syslog_send_failed_log_by_tipc(&failed), 0);
    // Put back before the ASSERT below, which would leave the test early and pass the changed
    // language on to later tests.
    _system_language = saved;
    auto summary = receive_summary(*logd, 5000);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->text, "10秒内发送日志失败100次\n");
    std::setlocale(LC_ALL, "C");
}

TEST(PartialWriteReport, AtMostOnceInThreeHundredSeconds)
{
    SendEnv env;
    zr::set_report_clock(zr::test::manual_clock);
    zr_log_hdr_t rec{};
    rec.log_id = 0x44243633;  // module 4, submodule 9, type 3

    // Runs one report at time t and returns what it printed to stderr, empty when the report was
    // held back.
    auto report_at = [&](time_t t, uint32_t written) {
        ManualClock::now = t;
        testing::internal::CaptureStderr();
        zr_syslog_write_error_print(&rec, 0x1000, written, 3);
        return testing::internal::GetCapturedStderr();
    };
    char first[200];
    std::snprintf(first, sizeof first,
                  "Error(3): write only part of log(0x1000, 0x800), id(%d), type(3), module(4), submodule(9).\n",
                  0x44243633);
    EXPECT_EQ(report_at(5000, 0x800), first) << "the first one is always printed";
    EXPECT_EQ(report_at(5299, 0x800), "") << "299 seconds later";
    // The interval runs from the last printed report, at 5000. Had the suppressed one at 5299
    // restarted it, only a second would have passed here. The written count prints as unsigned,
    // not as -1.
    EXPECT_NE(report_at(5300, 0xffffffff).find("(0x1000, 0xffffffff)"), std::string::npos) << "300 seconds later";

    // -1 is what time() returns on failure, so it must not be taken for a time to measure the
    // interval from.
    ManualClock::now = static_cast<time_t>(-1);
    testing::internal::CaptureStderr();
    zr_syslog_write_error_print(&rec, 1, 0, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no clock, no report";
}

}  // namespace
