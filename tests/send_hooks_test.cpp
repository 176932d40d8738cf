// Where a record goes instead of the FIFO: the write hook, and inside the log
// daemon (IPC identity 4) the self log handler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/send_env.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::SendEnv;

constexpr uint32_t kEventId = 0x421c0420;  // an event log without a format callback

struct Seen {
    std::vector<uint8_t> record;
    uint32_t length = 0;
    int calls = 0;
    int answer = 0;
};
// Global state, because the handler signature carries no user pointer through which a test could
// pass its own.
Seen g_seen;

// Serves both as write hook and as self log handler. It copies the record so a test can inspect it
// after the send returns, and hands back whatever answer the test stored beforehand.
int recording_handler(const void *record, uint32_t length)
{
    auto *p = static_cast<const uint8_t *>(record);
    g_seen.record.assign(p, p + length);
    g_seen.length = length;
    ++g_seen.calls;
    return g_seen.answer;
}

// Copies the header out of the byte vector instead of casting into it. A record shorter than a
// header yields an all-zero header.
zr_log_hdr_t seen_header()
{
    zr_log_hdr_t hdr{};
    if (g_seen.record.size() >= sizeof hdr) std::memcpy(&hdr, g_seen.record.data(), sizeof hdr);
    return hdr;
}

// Valid only after a record without a private part was captured, since the text is taken from
// directly behind the header. text_len counts the closing NUL, hence the minus one.
std::string seen_text()
{
    zr_log_hdr_t hdr = seen_header();
    return std::string(reinterpret_cast<const char *>(g_seen.record.data()) + ZR_LOG_HDR_SIZE, hdr.text_len - 1);
}

// gtest builds a new fixture, and so a new env, for each test, but g_seen outlives them and has to
// be reset here.
class Hooks : public testing::Test {
protected:
    void SetUp() override { g_seen = Seen{}; }
    SendEnv env;
};

TEST_F(Hooks, WriteHookThatTakesTheRecordKeepsItOffTheFifo)
{
    log_write_func_set(recording_handler);
    g_seen.answer = 0;
    EXPECT_EQ(zr_syslog(kEventId, "to the hook"), 0);
    EXPECT_EQ(g_seen.calls, 1);
    // "to the hook\n" has 12 characters, so text_len is 13. With the 112-byte header that makes
    // 125 bytes, padded to 128.
    EXPECT_EQ(g_seen.length, zr_log_record_len(seen_header().text_len)) << "the padded record length";
    EXPECT_EQ(seen_text(), "to the hook\n");
    EXPECT_EQ(env.reader->pending(), 0u);

    g_seen.answer = 7;  // any result >= 0 is the send's result
    EXPECT_EQ(zr_syslog(kEventId, "again"), 7);
    EXPECT_EQ(env.reader->pending(), 0u);
}

TEST_F(Hooks, RefusingWriteHookLetsTheRecordReachTheFifo)
{
    log_write_func_set(recording_handler);
    g_seen.answer = -1;
    int r = zr_syslog(kEventId, "hook refuses");
    EXPECT_EQ(g_seen.calls, 1);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    // The result is the length written to the FIFO; the hook's -1 does not come through.
    EXPECT_EQ(r, static_cast<int>(rec->wire_len));
    EXPECT_EQ(rec->text, "hook refuses\n");
}

TEST_F(Hooks, DebugRecordsNeverReachTheWriteHook)
{
    log_write_func_set(recording_handler);
    // g_seen.answer is still 0, so a hook that took the record would also make this result 0.
    EXPECT_GT(zr_syslog(ZR_DEBUG_LOG_ID, "debug"), 0);
    EXPECT_GT(zr_thread_vsyslog(0, ZR_DEBUG_LOG_ID, "thread debug"), 0);
    EXPECT_EQ(g_seen.calls, 0);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->hdr.log_id, ZR_DEBUG_LOG_ID);
    rec = env.reader->next();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->text, "thread debug\n");
}

class LogDaemon : public Hooks {
protected:
    void SetUp() override
    {
        Hooks::SetUp();
        zr_ipc_set_self_app_id(4);
    }
};

TEST_F(LogDaemon, WithoutSelfLogHandlerNothingIsSent)
{
    EXPECT_EQ(zr_syslog(kEventId, "lost"), -1);
    EXPECT_EQ(zr_vsyslog(3, kEventId, "lost"), -1);
    EXPECT_EQ(zr_syslog_with_format_type(2, kEventId, "lost"), -1);
    EXPECT_EQ(env.reader->pending(), 0u);
    // These refusals are not even counted as sends, unlike a record lost on the FIFO path.
    EXPECT_EQ(zr::test::total_sends(), 0u);
}

TEST_F(LogDaemon, SelfLogHandlerGetsAPlainUnpaddedRecord)
{
    zr_set_self_log_handler(recording_handler);
    zr::test::ManualClock::now = 1000;  // the self path ignores the timestamp callback
    time_t before = time(nullptr);
    // The handler answers 0 here, so the 7 is the length of "self 1\n" and not the handler's
    // result.
    EXPECT_EQ(zr_vsyslog(9, kEventId, "self %d", 1), 7) << "text with newline, without NUL";
    ASSERT_EQ(g_seen.calls, 1);
    zr_log_hdr_t hdr = seen_header();
    EXPECT_EQ(g_seen.length, ZR_LOG_HDR_SIZE + hdr.text_len);
    EXPECT_EQ(hdr.magic, ZR_LOG_MAGIC);
    EXPECT_EQ(hdr.log_id, kEventId);
    EXPECT_EQ(hdr.vsys_id, 0) << "vsys is not used on the self path";
    EXPECT_EQ(hdr.sender_app_id, 4);
    EXPECT_GE(hdr.timestamp, before);
    EXPECT_EQ(hdr.text_len, 8u);
    EXPECT_EQ(seen_text(), "self 1\n");
    EXPECT_STREQ(hdr.ip_addr, mgi_get_ip_addr());

    EXPECT_EQ(zr_syslog(kEventId, "ends in newline\n"), 16);
    // 34703 characters plus the NUL fill the 34704-byte text area exactly.
    EXPECT_EQ(zr_syslog(kEventId, "%s", std::string(40000, 'x').c_str()), 34703);
    EXPECT_EQ(zr_syslog(kEventId, "%s", ""), -1);
    // Still 3: the empty text was turned down before the handler was called.
    EXPECT_EQ(g_seen.calls, 3);
    EXPECT_EQ(env.reader->pending(), 0u);
    EXPECT_EQ(zr::test::total_sends(), 0u);
    EXPECT_EQ(zr::test::total_drops(), 0u);
}

TEST_F(LogDaemon, FormatTypeDecidesBetweenFifoAndSelf)
{
    zr_set_self_log_handler(recording_handler);
    // SGWSM records (format type 4) of the log daemon go to its FIFO.
    EXPECT_GT(zr_syslog_with_format_type(4, kEventId, "sgwsm"), 0);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->hdr.format_type, 4u);
    EXPECT_EQ(g_seen.calls, 0);

    // "s5000" plus the added newline gives 6.
    EXPECT_EQ(zr_syslog_with_format_type(2, kEventId, "s5000"), 6);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(seen_header().format_type, 2u);
    // The vsys form has no SGWSM exception.
    EXPECT_EQ(zr_vsyslog_with_format_type(1, 4, kEventId, "vsys sgwsm"), 11);
    EXPECT_EQ(g_seen.calls, 2);
    EXPECT_EQ(env.reader->pending(), 0u);
}

TEST_F(LogDaemon, ThreadSendDoesNothing)
{
    zr_set_self_log_handler(recording_handler);
    EXPECT_EQ(zr_thread_vsyslog(0, kEventId, "not sent"), 0);
    EXPECT_EQ(g_seen.calls, 0);
    EXPECT_EQ(env.reader->pending(), 0u);
    // The thread send returned before opening a FIFO of its own.
    EXPECT_EQ(thread_log_fifo, -1);
}

}  // namespace
