// Per-thread FIFOs and the per-thread send, and many threads sending through
// the process FIFO at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/send_env.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::FifoReader;
using zr::test::SendEnv;

constexpr uint32_t kEventId = 0x421c0420;  // an event log without a format callback

TEST(ThreadFifo, OwnFifoCarriesTheThreadsRecordsUncounted)
{
    SendEnv env;
    ASSERT_EQ(zr_syslog_thread_fifo_init(SendEnv::kModule, "/etc/logfifo_worker"), 0);
    int fd = zr_syslog_thread_fifo_get();
    ASSERT_GE(fd, 0);
    struct stat st{};
    ASSERT_EQ(stat(env.root.at("/etc/logfifo_worker").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Opened after the init call, which creates the FIFO, and before the send, so that the record
    // can be read from it.
    FifoReader worker(env.root.at("/etc/logfifo_worker"));
    int r = zr_thread_vsyslog(4, kEventId, "from thread %d", 1);
    auto rec = worker.next();
    ASSERT_TRUE(rec) << worker.error();
    EXPECT_EQ(r, static_cast<int>(rec->wire_len));
    EXPECT_EQ(rec->hdr.vsys_id, 4);
    EXPECT_EQ(rec->text, "from thread 1\n");
    EXPECT_EQ(env.reader->pending(), 0u) << "nothing on the process FIFO";
    EXPECT_EQ(zr::test::total_sends(), 0u);

    // Empty text fails in composition. That counts as a drop, although sends on this path are not
    // counted even when they succeed.
    EXPECT_EQ(zr_thread_vsyslog(0, kEventId, "%s", ""), -1);
    EXPECT_EQ(zr::test::total_sends(), 0u);
    EXPECT_EQ(zr::test::total_drops(), 1u);
}

TEST(ThreadFifo, InitFailuresAndTheLogDaemon)
{
    SendEnv env;
    testing::internal::CaptureStderr();
    EXPECT_EQ(zr_syslog_thread_fifo_init(SendEnv::kModule, "/no/such/dir/fifo"), -1);
    std::string err = testing::internal::GetCapturedStderr();
    // Only the beginning and the end of the message are checked; what stands between them is left
    // open.
    EXPECT_EQ(err.rfind("zr_syslog_thread_fifo_init:", 0), 0u) << err;
    EXPECT_NE(err.find(": make fifo failed, errno 2\n"), std::string::npos) << err;
    EXPECT_EQ(zr_syslog_thread_fifo_get(), -1);

    // With app id 4, the log daemon's, the call refuses before it touches the file system, as the
    // missing file shows.
    EXPECT_EQ(zr_syslog_thread_fifo_init(4, "/etc/logfifo_logd"), -1);
    EXPECT_NE(access(env.root.at("/etc/logfifo_logd").c_str(), F_OK), 0) << "not created";
}

TEST(ThreadFifo, WithoutThreadFifoTheSendOpensTheProcessFifoPath)
{
    SendEnv env;
    // Makes sure of the starting point: with a thread FIFO already open, the send below would
    // prove nothing about opening one.
    ASSERT_EQ(zr_syslog_thread_fifo_get(), -1);
    EXPECT_GT(zr_thread_vsyslog(0, kEventId, "lazy"), 0);
    EXPECT_GE(zr_syslog_thread_fifo_get(), 0);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->text, "lazy\n");
}

// Opened on the process FIFO path, the thread's FIFO follows that path when the
// log daemon makes the FIFO anew, from the next second of record time on.
TEST(ThreadFifo, LazilyOpenedFifoFollowsAFifoMadeAnew)
{
    SendEnv env;
    zr::test::ManualClock::now = 1700000000;
    ASSERT_GT(zr_thread_vsyslog(0, kEventId, "old"), 0);
    ASSERT_TRUE(env.reader->next());
    const std::string path = env.root.at("/etc/logfifo");
    // Removes only the name. The old pipe lives on while the writer and the first reader hold it
    // open, so without a fresh look at the path records would keep going there.
    ASSERT_EQ(unlink(path.c_str()), 0);
    FifoReader fresh(path, true);

    // The path is looked at again only when the record time has moved on, so the clock must
    // advance before the next send.
    zr::test::ManualClock::now += 1;
    EXPECT_GT(zr_thread_vsyslog(0, kEventId, "new"), 0);
    auto rec = fresh.next();
    ASSERT_TRUE(rec) << fresh.error();
    EXPECT_EQ(rec->text, "new\n");
    // Confirms that the record was moved to the new FIFO and not written to both.
    EXPECT_EQ(env.reader->pending(), 0u);
}

TEST(ThreadFifo, FullThreadFifoReportsEagain)
{
    SendEnv env;
    ASSERT_EQ(zr_syslog_thread_fifo_init(SendEnv::kModule, "/etc/logfifo_full"), 0);
    // Each record takes 112 + 1002 = 1114 bytes, rounded up to 1120. A 4096-byte pipe holds three
    // of them (3360); a fourth would need 4480. No reader is attached, so nothing makes room
    // again.
    ASSERT_GE(fcntl(zr_syslog_thread_fifo_get(), F_SETPIPE_SZ, 4096), 0);
    testing::internal::CaptureStderr();
    // Declared outside the loop because the result that ended it is checked afterwards.
    int r, sent = 0;
    while ((r = zr_thread_vsyslog(0, kEventId, "%s", std::string(1000, 'e').c_str())) > 0) ++sent;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, -1);
    EXPECT_GE(sent, 1);
    EXPECT_EQ(err, "Error number : EAGAIN\n");
    EXPECT_EQ(zr_get_log_fail_count(), 0) << "no failure accounting on the thread path";
}

TEST(ThreadFifo, FailedWriteIsReportedAsPartialWithAllBitsSet)
{
    SendEnv env;
    zr_syslog_release();
    env.reader.reset();  // no reader: the lazy open finds none, the write fails
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(zr_thread_vsyslog(0, kEventId, "x"), -1);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    char expected[200];
    // 0x78 is the record length: "x", a newline and a NUL behind the 112-byte header give 115,
    // rounded up to 120. 0xffffffff is the write's result of -1 printed as an unsigned number.
    std::snprintf(expected, sizeof expected,
                  "Error(3): write only part of log(0x78, 0xffffffff), id(%d), type(0), module(2), submodule(7).\n",
                  static_cast<int>(kEventId));
    EXPECT_EQ(err, expected);
}

TEST(ThreadFifo, ClosedWhenTheThreadEnds)
{
    SendEnv env;
    int fd = -1;
    // A failed assertion inside the lambda leaves only the lambda. The descriptor then stays at
    // -1, and the check after the join catches it.
    std::thread([&] {
        ASSERT_EQ(zr_syslog_thread_fifo_init(SendEnv::kModule, "/etc/logfifo_short"), 0);
        fd = zr_syslog_thread_fifo_get();
    }).join();
    ASSERT_GE(fd, 0);
    // F_GETFD does nothing but query the descriptor, so EBADF means that the number is no longer
    // open.
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

// Many threads send records of many sizes up to an atomic pipe write while one
// reader drains the FIFO. Every record read is whole and belongs to exactly one
// successful send; every other send failed with -1.
TEST(ConcurrentSend, OnlyWholeRecordsAndEverySendAccountedFor)
{
    SendEnv env;
    constexpr int kThreads = 8, kPerThread = 400;
    // A small pipe, so that sends also fail when the reader falls behind.
    ASSERT_GE(fcntl(log_fifo, F_SETPIPE_SZ, 16384), 0);
    // Open the failure window at the records' time: every failed send is counted in it.
    zr::test::ManualClock::now = 1700000000;
    zr_log_hdr_t opener{};
    opener.timestamp = zr::test::ManualClock::now;
    // This first failure only opens the window and is not counted itself, so the count at the end
    // can equal the failed sends exactly.
    zr_syslog_send_failed_log_by_tipc(&opener);
    const int sizes[] = {1, 100, 1000, 2500, 3900};  // records of 120 to 4024 bytes

    std::atomic<bool> senders_done{false};
    std::vector<std::string> texts;
    std::string reader_error;
    std::thread reader([&] {
        for (;;) {
            // The flag must be tested before the pipe. Once it is set no sender can write any
            // more, so an empty pipe is final; in the other order a record could slip in between
            // the two tests and be left unread.
            if (senders_done && env.reader->pending() == 0) return;
            // The short wait brings the loop back to the flag when no record arrives. A time-out
            // is therefore normal, and any other error ends the reader.
            auto rec = env.reader->next(50);
            if (rec) {
                texts.push_back(rec->text);
            } else if (env.reader->error() != "time-out") {
                reader_error = env.reader->error();
                return;
            }
        }
    });

    std::atomic<int> delivered{0}, failed{0}, other{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            zr_ipc_set_self_app_id(SendEnv::kAppId);
            for (int i = 0; i < kPerThread; ++i) {
                // Adding the thread number keeps the threads at different sizes at the same step.
                // The checks below work out the size again from the two numbers in the text.
                int size = sizes[(t + i) % std::size(sizes)];
                std::string body(static_cast<size_t>(size), static_cast<char>('a' + t));
                // The longest text is 3900 characters behind a prefix such as "7-399:". With
                // newline, NUL and header that is 4020 bytes, padded to 4024, which stays below
                // the 4096 bytes Linux writes to a pipe as one piece.
                int r = zr_syslog(kEventId, "%d-%d:%s", t, i, body.c_str());
                if (r > 0)
                    ++delivered;
                else if (r == -1)
                    ++failed;
                else
                    ++other;
            }
        });
    for (auto &s : senders) s.join();
    // Set only after every sender has been joined, which is what lets the reader trust an empty
    // pipe.
    senders_done = true;
    reader.join();

    ASSERT_EQ(reader_error, "");
    EXPECT_EQ(other, 0);
    EXPECT_EQ(delivered + failed, kThreads * kPerThread);
    EXPECT_EQ(static_cast<int>(texts.size()), delivered.load());
    // The send counter covers the failed attempts as well, so it must reach 8 * 400 = 3200
    // whatever the reader's speed.
    EXPECT_EQ(zr::test::total_sends(), static_cast<uint64_t>(kThreads * kPerThread));
    EXPECT_EQ(zr::test::total_drops(), static_cast<uint64_t>(failed.load())) << "send - drop is what arrived";
    EXPECT_EQ(zr_get_log_fail_count(), failed.load()) << "every failed send went through the accounting";

    std::set<std::pair<int, int>> seen;
    for (const auto &text : texts) {
        int t = -1, i = -1, at = 0;
        // %n stores how many characters have been read and does not add to the result, hence 2.
        // For "3-17:aaa" it leaves 5, the start of the body.
        ASSERT_EQ(std::sscanf(text.c_str(), "%d-%d:%n", &t, &i, &at), 2) << text.substr(0, 40);
        ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kPerThread);
        int size = sizes[(t + i) % std::size(sizes)];
        // The prefix is taken from the record itself; the body is rebuilt from the thread and
        // message numbers, so a cut, mixed or overlong record differs.
        EXPECT_EQ(text, text.substr(0, static_cast<size_t>(at)) +
                            std::string(static_cast<size_t>(size), static_cast<char>('a' + t)) + "\n");
        // Inserting a pair that is already present returns false. Together with the equal totals
        // above, this rules out a duplicate hiding a lost record.
        EXPECT_TRUE(seen.emplace(t, i).second) << "read twice: " << t << "-" << i;
    }
}

}  // namespace
