// The batch queue: its 256 slots and the mirror of its count, what a flush
// puts on the FIFO and in which order, and how each entry is counted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>

#include "support/send_env.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::SendEnv;
using zr::test::total_drops;
using zr::test::total_sends;

constexpr uint32_t kEventId = 0x421c0420;  // an event log without a format callback
constexpr uint32_t kPrivateId = 0x421c04f7;  // a test format callback writes a private part for it

// The format string is argument 3 and its values start at argument 4. The attribute has a
// declaration of its own because GCC rejects one placed after the parameter list of a function
// definition.
int enqueue(uint16_t vsys, uint32_t log_id, const char *fmt, ...) ZR_PRINTF(3, 4);
int enqueue(uint16_t vsys, uint32_t log_id, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zr_vsyslog_async(vsys, log_id, fmt, ap);
    va_end(ap);
    return r;
}

// Four private bytes "PRIV", then the text.
int private_part_cb(uint32_t, char *buf, int size, uint32_t *private_len, const char *fmt, va_list ap)
{
    // Needs at least four bytes in buf, as size is not checked before the copy.
    std::memcpy(buf, "PRIV", 4);
    *private_len = 4;
    // The returned length covers both parts: "cb 7" gives n = 4 and a result of 8. For a text that
    // does not fit, vsnprintf still reports the full length, so the result can exceed size.
    int n = std::vsnprintf(buf + 4, static_cast<size_t>(size - 4), fmt, ap);
    return n < 0 ? -1 : 4 + n;
}

// The private length equals the returned length, which leaves 8 - 8 = 0 bytes of text. buf is left
// untouched.
int refusing_cb(uint32_t, char *, int, uint32_t *private_len, const char *, va_list)
{
    *private_len = 8;
    return 8;  // a private part and no text
}

// A plain function pointer carries no context, so the hook's call count and its answer live in
// this global. SetUp resets it so that one test's calls do not show up in the next.
struct HookLog {
    int calls = 0;
    int answer = 0;
} g_hook;

int counting_hook(const void *, uint32_t)
{
    ++g_hook.calls;
    return g_hook.answer;
}

// The queue and the mirror pointer are globals that outlive a test, so each test has to hand them
// back empty and unset. The members exist before SetUp and are destroyed after TearDown, so the
// last flush still has its environment.
class Batch : public testing::Test {
protected:
    void SetUp() override { g_hook = HookLog{}; }
    void TearDown() override
    {
        // Flush comes first, while the mirror pointer is still valid; the pointer is then cleared
        // because its target dies with the fixture.
        zr_syslog_async_flush();
        dp_zr_syslog_async_count_pointer = nullptr;
    }
    SendEnv env;
    int mirror = -1;  // outlives the test body: TearDown's flush still writes the mirror
};

TEST_F(Batch, QueueHolds256AndTheMirrorFollowsTheCount)
{
    for (int i = 0; i < 10; ++i) ASSERT_EQ(enqueue(0, kEventId, "before the mirror %d", i), 0);
    EXPECT_EQ(zr_syslog_async_count, 10) << "without a mirror only the count moves";

    dp_zr_syslog_async_count_pointer = &mirror;
    // Only 246 entries are added after the mirror is attached. It started at -1, so reading 256
    // shows that it receives the count itself and is not stepped from its own value.
    for (int i = 10; i < ZR_SYSLOG_ASYNC_MAX; ++i) ASSERT_EQ(enqueue(0, kEventId, "entry %d", i), 0);
    EXPECT_EQ(mirror, 256);
    EXPECT_EQ(enqueue(0, kEventId, "one too many"), -1);
    EXPECT_EQ(zr_syslog_async_count, 256);
    EXPECT_EQ(total_sends(), 0u) << "enqueue counts nothing";
    EXPECT_EQ(env.reader->pending(), 0u) << "and writes nothing";

    // Nothing is read until the flush returns, so all 256 records must fit in the pipe together;
    // longer texts here could break that.
    zr_syslog_async_flush();
    EXPECT_EQ(zr_syslog_async_count, 0);
    EXPECT_EQ(mirror, 0);
    for (int i = 0; i < ZR_SYSLOG_ASYNC_MAX; ++i) {
        auto rec = env.reader->next();
        ASSERT_TRUE(rec) << i << ": " << env.reader->error();
        EXPECT_EQ(rec->text, (i < 10 ? "before the mirror " : "entry ") + std::to_string(i) + "\n");
    }
    EXPECT_EQ(total_sends(), 256u);
    EXPECT_EQ(total_drops(), 0u);
    // This entry stays queued when the body ends, and TearDown's flush sends it.
    EXPECT_EQ(enqueue(0, kEventId, "room again"), 0);
    EXPECT_EQ(mirror, 1);
}

TEST_F(Batch, FlushWritesEntriesInOrderStampedAtFlushTime)
{
    log_format_type = 3;
    ASSERT_EQ(enqueue(1, kEventId, "first %s", "log"), 0);
    log_format_type = 0;
    // This text already ends in a newline and gets no second one, unlike its two neighbours.
    ASSERT_EQ(enqueue(2, 0x4304023a, "second\n"), 0);
    ASSERT_EQ(enqueue(3, kEventId, "%d", 3), 0);

    // A record stamped from this clock would carry 1 and fall below the lower bound taken next.
    zr::test::ManualClock::now = 1;  // the timestamp callback is not used at flush
    const time_t before = time(nullptr);
    zr_syslog_async_flush();
    const time_t after = time(nullptr);

    const struct {
        uint16_t vsys;
        uint32_t id;
        uint32_t format_type;
        const char *text;
    } want[] = {{1, kEventId, 3, "first log\n"}, {2, 0x4304023a, 0, "second\n"}, {3, kEventId, 0, "3\n"}};
    for (const auto &w : want) {
        auto rec = env.reader->next();
        ASSERT_TRUE(rec) << env.reader->error();
        EXPECT_EQ(rec->hdr.magic, ZR_LOG_MAGIC);
        EXPECT_EQ(rec->hdr.log_id, w.id);
        EXPECT_EQ(rec->hdr.vsys_id, w.vsys);
        EXPECT_EQ(rec->hdr.sender_app_id, SendEnv::kAppId);
        EXPECT_EQ(rec->hdr.format_type, w.format_type) << "the format type at enqueue time";
        EXPECT_EQ(rec->hdr.private_len, 0u);
        EXPECT_GE(rec->hdr.timestamp, before);
        EXPECT_LE(rec->hdr.timestamp, after);
        EXPECT_EQ(rec->text, w.text);
        // The length on the wire counts the terminating null: "first log\n" has 10 characters and
        // a text_len of 11.
        EXPECT_EQ(rec->hdr.text_len, std::strlen(w.text) + 1);
    }
    EXPECT_EQ(total_sends(), 3u);
    EXPECT_EQ(env.reader->pending(), 0u);
}

TEST_F(Batch, LongTextsAreCutAtTheAreaWithoutAWarning)
{
    // One at a time: two records of the largest size do not fit in the pipe together.
    for (const std::string &text : {std::string(34703, 'x'), std::string(40000, 'y')}) {
        testing::internal::CaptureStdout();
        ASSERT_EQ(enqueue(0, kEventId, "%s", text.c_str()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // The first text fits exactly and the second loses 5297 characters. The slot has to be
        // inspected before the flush, which releases it.
        EXPECT_EQ(async_len[0], 34703u);
        EXPECT_EQ(async_string[0][34703], '\0');

        zr_syslog_async_flush();
        auto rec = env.reader->next();
        ASSERT_TRUE(rec) << env.reader->error();
        EXPECT_EQ(rec->hdr.text_len, ZR_LOG_TEXT_SIZE);
        EXPECT_EQ(rec->wire_len, ZR_LOG_RECORD_MAX);
        EXPECT_EQ(rec->text, std::string(34702, text[0]) + "\n") << "the last character gives way to the newline";
    }
}

TEST_F(Batch, RefusedLogsTakeNoSlot)
{
    ASSERT_EQ(zr_syslog_register_log_format_cb(kPrivateId + 1, refusing_cb), 0);
    // The format itself is not empty, so it is the formatted result that gets refused.
    EXPECT_EQ(enqueue(0, kEventId, "%s", ""), -1) << "empty text";
    EXPECT_EQ(enqueue(0, kPrivateId + 1, "x"), -1) << "callback wrote no text";
    // The list was never started with va_start, so this call depends on the null format being
    // refused before an argument is read.
    va_list none{};
    int (*unchecked)(uint16_t, uint32_t, const char *, va_list) = zr_vsyslog_async_directly;
    EXPECT_EQ(unchecked(0, kEventId, nullptr, none), -1) << "no format";
    EXPECT_EQ(zr_syslog_async_count, 0);
    EXPECT_EQ(total_drops(), 0u);
}

TEST_F(Batch, FormatCallbackPrivatePartTravelsWithTheEntry)
{
    ASSERT_EQ(zr_syslog_register_log_format_cb(kPrivateId, private_part_cb), 0);
    ASSERT_EQ(enqueue(0, kPrivateId, "cb %d", 7), 0);
    EXPECT_EQ(async_private_len[0], 4u);
    // The stored length includes the private part, 4 + 4, and not yet the newline that the flush
    // adds.
    EXPECT_EQ(async_len[0], 8u);

    zr_syslog_async_flush();
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->hdr.private_len, 4u);
    EXPECT_EQ(rec->priv, "PRIV");
    EXPECT_EQ(rec->text, "cb 7\n");
}

// send - drop is what reached the FIFO or the write hook.
TEST_F(Batch, WriteHookTakesAllButDebugRecords)
{
    log_write_func_set(counting_hook);
    ASSERT_EQ(enqueue(0, kEventId, "to the hook"), 0);
    ASSERT_EQ(enqueue(0, ZR_DEBUG_LOG_ID, "debug output"), 0);
    zr_syslog_async_flush();
    EXPECT_EQ(g_hook.calls, 1);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->hdr.log_id, ZR_DEBUG_LOG_ID);
    EXPECT_EQ(env.reader->pending(), 0u);
    // A record taken by the hook counts as a send just like one written to the FIFO.
    EXPECT_EQ(total_sends(), 2u);
    EXPECT_EQ(total_drops(), 0u);
}

TEST_F(Batch, RefusingWriteHookLeavesTheRecordToTheFifo)
{
    log_write_func_set(counting_hook);
    g_hook.answer = -1;
    ASSERT_EQ(enqueue(0, kEventId, "refused by the hook"), 0);
    zr_syslog_async_flush();
    EXPECT_EQ(g_hook.calls, 1);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->text, "refused by the hook\n");
    // Trying the hook and then the FIFO is still one send.
    EXPECT_EQ(total_sends(), 1u);
    EXPECT_EQ(total_drops(), 0u) << "the record was delivered";
}

TEST_F(Batch, EntriesThatCannotBeWrittenCountAsDropsAndAreDiscarded)
{
    zr_syslog_release();
    env.reader.reset();  // no reader: every write fails
    ASSERT_EQ(enqueue(0, kEventId, "lost one"), 0);
    ASSERT_EQ(enqueue(0, kEventId, "lost two"), 0);
    zr_syslog_async_flush();
    EXPECT_EQ(zr_syslog_async_count, 0);
    EXPECT_EQ(async_string[0], nullptr);
    // A failed entry counts as both a send and a drop, so 2 - 2 = 0 records got through.
    EXPECT_EQ(total_sends(), 2u);
    EXPECT_EQ(total_drops(), 2u);

    // Removing the path changes the failure from a FIFO without a reader to a missing file, which
    // gives the errno 2 expected below.
    ASSERT_EQ(unlink(env.root.at("/etc/logfifo").c_str()), 0);
    ASSERT_EQ(enqueue(0, kEventId, "no fifo at all"), 0);
    testing::internal::CaptureStdout();
    zr_syslog_async_flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("SYSLOG: cannot open fifo in vsyslog async send, errno: 2, errstr: ") +
                  std::strerror(ENOENT) + "\n");
    EXPECT_EQ(total_drops(), 3u);
}

}  // namespace
