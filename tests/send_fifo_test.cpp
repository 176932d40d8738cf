// The process send end to end: records composed by the send entries, read back
// from a real FIFO, their headers and texts, the termination rule on the wire,
// format callbacks, the thread's format type, counting and the open rules.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/send_env.hpp"
#include "syslog/transport/failure_report.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::SendEnv;
using zr::test::total_drops;
using zr::test::total_sends;

constexpr uint32_t kEventId = 0x421c0420;  // module 2, type 0 (Event), plain text: no format callback

int send_plain(uint32_t id, const char *text) { return zr_syslog(id, "%s", text); }

// A message given as the format itself (no conversions in it).
int send_literal(const char *format_without_conversions, ...)
{
    va_list ap;
    va_start(ap, format_without_conversions);
    int r = zr_vsyslog_va(0, kEventId, format_without_conversions, ap);
    va_end(ap);
    return r;
}

TEST(ProcessSend, RecordReadBackHasTheExactHeaderAndText)
{
    SendEnv env;
    zr::test::ManualClock::now = 1712345678;
    int r = zr_vsyslog(7, kEventId, "user %s logged in from %d", "alice", 42);

    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(r, static_cast<int>(rec->wire_len));
    EXPECT_EQ(rec->hdr.magic, ZR_LOG_MAGIC);
    EXPECT_EQ(rec->hdr.log_id, kEventId);
    EXPECT_EQ(rec->hdr.vsys_id, 7);
    EXPECT_EQ(rec->hdr.sender_app_id, SendEnv::kAppId);
    EXPECT_EQ(rec->hdr.timestamp, 1712345678);
    EXPECT_EQ(rec->hdr.private_len, 0u);
    EXPECT_EQ(rec->hdr.format_type, 0u);
    EXPECT_STREQ(rec->hdr.admin_user, mgi_get_admin_user());
    EXPECT_STREQ(rec->hdr.ip_addr, mgi_get_ip_addr());
    EXPECT_EQ(rec->text, "user alice logged in from 42\n");
    EXPECT_EQ(rec->hdr.text_len, rec->text.size() + 1);
    EXPECT_EQ(rec->wire_len, zr_log_record_len(rec->hdr.text_len));
    EXPECT_EQ(env.reader->pending(), 0u) << "exactly one record";
}

TEST(ProcessSend, TerminationRuleOnTheWire)
{
    struct Case {
        const char *name;
        std::string text;
        std::string wire_text;
        uint32_t text_len, wire_len;
    };
    const Case cases[] = {
        {"one newline", "\n", "\n", 2, 120},
        {"one char", "x", "x\n", 3, 120},
        {"already ends in newline", "abc\n", "abc\n", 5, 120},
        {"34702 chars gain a newline", std::string(34702, 'a'), std::string(34702, 'a') + "\n", 34704, 34816},
        {"34703 chars lose the last", std::string(34702, 'b') + "Z", std::string(34702, 'b') + "\n", 34704, 34816},
    };
    SendEnv env;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send_plain(kEventId, c.text.c_str()), static_cast<int>(c.wire_len));
        auto rec = env.reader->next();
        ASSERT_TRUE(rec) << env.reader->error();
        EXPECT_EQ(rec->hdr.text_len, c.text_len);
        EXPECT_EQ(rec->wire_len, c.wire_len);
        EXPECT_EQ(rec->text, c.wire_text);
    }
}

TEST(ProcessSend, OverlongTextIsCutWithOneWarningAndStillSent)
{
    SendEnv env;
    const std::string text(40000, 'q');
    const std::string warning = "The length of msg is more than 34704, the msg is:\n";
    // "%s" and a text without conversions are copied directly, anything else goes
    // through vsnprintf: all three cut alike.
    const std::string literal = text;
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        testing::internal::CaptureStdout();
        int r = form == 0 ? zr_syslog(kEventId, "%s", text.c_str())
              : form == 1 ? zr_syslog(kEventId, "%c%s", 'q', text.c_str() + 1)
                          : send_literal(literal.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, 34816);
        ASSERT_EQ(out.rfind(warning, 0), 0u) << out.substr(0, 80);
        EXPECT_EQ(out, warning + std::string(34703, 'q') + "\n") << "the cut text once";
        auto rec = env.reader->next();
        ASSERT_TRUE(rec) << env.reader->error();
        EXPECT_EQ(rec->hdr.text_len, ZR_LOG_TEXT_SIZE);
        EXPECT_EQ(rec->text, std::string(34702, 'q') + "\n");
    }
}

TEST(ProcessSend, EmptyTextAndFailingClockAreDropsWithoutRecord)
{
    SendEnv env;
    EXPECT_EQ(zr_syslog(kEventId, "%s", ""), -1);
    EXPECT_EQ(total_sends(), 1u);
    EXPECT_EQ(total_drops(), 1u);

    zr_syslog_set_timestamp_cb([](time_t *) { return static_cast<time_t>(-1); });
    EXPECT_EQ(send_plain(kEventId, "no clock"), -1);
    EXPECT_EQ(total_sends(), 2u);
    EXPECT_EQ(total_drops(), 2u);
    EXPECT_EQ(env.reader->pending(), 0u);

    zr_syslog_set_timestamp_cb(nullptr);  // the system clock
    time_t before = time(nullptr);
    EXPECT_GT(send_plain(kEventId, "clock"), 0);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec);
    EXPECT_GE(rec->hdr.timestamp, before);
    EXPECT_EQ(total_sends(), 3u);
    EXPECT_EQ(total_drops(), 2u);
}

// A format callback for one log id of this suite: a 6-byte private part
// "PRIV:" + the first argument as one byte, then the formatted text.
constexpr uint32_t kCallbackId = 0x421c0501;         // type 0, counted as Event
constexpr uint32_t kFailingCallbackId = 0x421c0502;

int private_part_cb(uint32_t, char *buf, int size, uint32_t *private_len, const char *fmt, va_list ap)
{
    va_list args;
    va_copy(args, ap);
    int tag = va_arg(args, int);
    va_end(args);
    std::memcpy(buf, "PRIV:", 5);
    buf[5] = static_cast<char>(tag);
    *private_len = 6;
    int n = vsnprintf(buf + 6, static_cast<size_t>(size - 6), fmt, ap);
    return 6 + n;
}

// Writes a private part but no text: its result equals the private length.
int no_text_cb(uint32_t, char *buf, int, uint32_t *private_len, const char *, va_list)
{
    std::memcpy(buf, "ONLY", 4);
    *private_len = 4;
    return 4;
}

TEST(ProcessSend, FormatCallbackWritesThePrivatePartBeforeTheText)
{
    SendEnv env;
    ASSERT_EQ(zr_syslog_register_log_format_cb(kCallbackId, private_part_cb), 0);
    ASSERT_EQ(zr_syslog_register_log_format_cb(kFailingCallbackId, no_text_cb), 0);

    EXPECT_GT(zr_syslog(kCallbackId, "%c rules", 'T'), 0);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->hdr.private_len, 6u);
    EXPECT_EQ(rec->priv, std::string("PRIV:T"));
    EXPECT_EQ(rec->text, "T rules\n");
    EXPECT_EQ(rec->hdr.text_len, 6u + 8u + 1u);

    uint64_t drops = total_drops();
    EXPECT_EQ(zr_syslog(kFailingCallbackId, "ignored"), -1);
    EXPECT_EQ(total_drops(), drops + 1);
    EXPECT_EQ(env.reader->pending(), 0u);

    // The next plain record of the thread has no private part left over.
    EXPECT_GT(send_plain(kEventId, "plain"), 0);
    rec = env.reader->next();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->hdr.private_len, 0u);
    EXPECT_EQ(rec->text, "plain\n");
}

int send_va(uint32_t id, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = zr_syslog_va(id, fmt, ap);
    va_end(ap);
    return r;
}

TEST(ProcessSend, FormatTypeStaysOnTheThreadUntilAPlainEntry)
{
    SendEnv env;
    auto next_format_type = [&] {
        auto rec = env.reader->next();
        return rec ? static_cast<int>(rec->hdr.format_type) : -1;
    };
    ASSERT_GT(zr_syslog_with_format_type(2, kEventId, "s5000"), 0);
    EXPECT_EQ(next_format_type(), 2);
    ASSERT_GT(send_va(kEventId, "va keeps it"), 0);
    EXPECT_EQ(next_format_type(), 2);
    ASSERT_GT(zr_vsyslog_with_format_type(3, 5, kEventId, "ztna"), 0);
    EXPECT_EQ(next_format_type(), 5);
    ASSERT_GT(zr_syslog(kEventId, "plain resets"), 0);
    EXPECT_EQ(next_format_type(), 0);
    ASSERT_GT(send_va(kEventId, "still 0"), 0);
    EXPECT_EQ(next_format_type(), 0);
}

TEST(ProcessSend, WithoutReaderFailsThroughAccountingSilentlyAndReopensLater)
{
    SendEnv env;
    ASSERT_EQ(zr_syslog_release(), 0);
    env.reader.reset();  // nobody holds the FIFO open now
    ASSERT_EQ(log_fifo, -1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(send_plain(kEventId, "lost 1"), -1);  // opens the window, uncounted
    EXPECT_EQ(send_plain(kEventId, "lost 2"), -1);
    EXPECT_EQ(send_plain(kEventId, "lost 3"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a missing reader is no open error";
    EXPECT_EQ(zr_get_log_fail_count(), 2);
    EXPECT_EQ(total_sends(), 3u);
    EXPECT_EQ(total_drops(), 3u) << "each lost record is a drop";
    EXPECT_EQ(log_fifo, -1);

    env.reader = std::make_unique<zr::test::FifoReader>(env.root.at("/etc/logfifo"));
    EXPECT_GT(send_plain(kEventId, "delivered"), 0);
    EXPECT_GE(log_fifo, 0) << "opened by the send";
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->text, "delivered\n");
}

TEST(ProcessSend, ReaderGoneAfterLazyOpenReopensOnTheNextSend)
{
    SendEnv env;
    ASSERT_EQ(zr_syslog_release(), 0);
    EXPECT_GT(send_plain(kEventId, "first reader"), 0);  // lazy write-only open
    ASSERT_TRUE(env.reader->next());
    env.reader.reset();

    EXPECT_EQ(send_plain(kEventId, "nobody reads"), -1);
    env.reader = std::make_unique<zr::test::FifoReader>(env.root.at("/etc/logfifo"));
    EXPECT_GT(send_plain(kEventId, "second reader"), 0);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(rec->text, "second reader\n");
}

TEST(ProcessSend, OpenErrorOtherThanNoReaderIsPrinted)
{
    SendEnv env;
    ASSERT_EQ(zr_syslog_release(), 0);
    ASSERT_EQ(unlink(env.root.at("/etc/logfifo").c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(send_plain(kEventId, "no fifo"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("SYSLOG: cannot open fifo in vsyslog va, errno: 2, errstr: ") + std::strerror(ENOENT) + "\n");
    EXPECT_EQ(zr_get_log_fail_count(), 0) << "an open error is not a failed write";
    EXPECT_EQ(total_drops(), 1u) << "but the record is lost";
}

TEST(ProcessSend, FullFifoFailsAtOnceWithoutTearingARecord)
{
    SendEnv env;
    // Fill the pipe with large records (five pages each) until one does not fit.
    const std::string big(20000, 'f');
    int sent = 0, r;
    while ((r = send_plain(kEventId, big.c_str())) > 0) ++sent;
    EXPECT_EQ(r, -1);
    EXPECT_EQ(sent, 3);
    for (int i = 0; i < sent; ++i) {
        auto rec = env.reader->next();
        ASSERT_TRUE(rec) << env.reader->error();
        EXPECT_EQ(rec->text.size(), big.size() + 1);
    }
    EXPECT_EQ(env.reader->pending(), 0u) << "no part of the refused record";
    EXPECT_EQ(total_drops(), 1u) << "refused for lack of room: a drop";
}

// The counters show the loss of a full FIFO: send - drop is exactly what arrived.
// The failure window counts the failed writes as before.
TEST(ProcessSend, EveryRecordAFullFifoLosesCountsAsADrop)
{
    SendEnv env;
    ASSERT_GE(fcntl(log_fifo, F_SETPIPE_SZ, 4096), 0);  // one page: 34 records of 120 bytes
    constexpr int kSends = 200;
    int failed = 0;
    for (int i = 0; i < kSends; ++i)
        if (send_plain(kEventId, "x") < 0) ++failed;
    int arrived = 0;
    while (env.reader->next(0)) ++arrived;
    EXPECT_EQ(arrived, 34);
    EXPECT_EQ(failed, kSends - arrived);
    EXPECT_EQ(total_sends(), static_cast<uint64_t>(kSends));
    EXPECT_EQ(total_drops(), static_cast<uint64_t>(kSends - arrived));
    EXPECT_EQ(zr_syslog_log_counter[0].drop_count, static_cast<uint64_t>(kSends - arrived)) << "the Event entry";
    EXPECT_EQ(zr_get_log_fail_count(), failed - 1) << "the first failure opens the window uncounted";
}

// A pipe of four pages holding three part-filled pages has room for a 7000-byte
// record by bytes but only one free page: the kernel writes 4096 bytes of it.
// The send reports the partial write and the bytes waiting in the FIFO.
TEST(ProcessSend, PartialWriteIsReportedWithTheBytesInTheFifo)
{
    SendEnv env;
    zr::set_report_clock(nullptr);
    ASSERT_EQ(fcntl(log_fifo, F_SETPIPE_SZ, 16384), 16384);
    const std::string filler(3000, 'z');
    for (int i = 0; i < 3; ++i) ASSERT_EQ(write(env.reader->fd(), filler.data(), filler.size()), 3000);

    testing::internal::CaptureStderr();
    int r = send_plain(kEventId, std::string(6886, 'p').c_str());  // text_len 6888: a 7000-byte record
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, 4096);
    char expected[300];
    std::snprintf(expected, sizeof expected,
                  "Error(3): write only part of log(0x1b58, 0x1000), id(%d), type(0), module(2), submodule(7).\n"
                  "bytes in fifo buffer: %d\n",
                  static_cast<int>(kEventId), 9000 + 4096);
    EXPECT_EQ(err, expected);
    EXPECT_EQ(total_drops(), 1u) << "a record written in part did not arrive";
}

}  // namespace

namespace {

// The log daemon restarts: it removes its FIFO and makes a new one at the same
// path, with a new reader. The old pipe stays open in the sender (and in the old
// reader, which is still there to show where records went).
std::unique_ptr<zr::test::FifoReader> make_fifo_anew(const SendEnv &env)
{
    const std::string path = env.root.at("/etc/logfifo");
    EXPECT_EQ(unlink(path.c_str()), 0);
    return std::make_unique<zr::test::FifoReader>(path, true);
}

TEST(ProcessSend, FifoMadeAnewGetsEveryRecordFromTheNextSecondOn)
{
    SendEnv env;
    zr::test::ManualClock::now = 1700000000;
    ASSERT_GT(send_plain(kEventId, "before"), 0);
    ASSERT_TRUE(env.reader->next());
    const int old_fd = log_fifo;

    auto fresh = make_fifo_anew(env);
    ASSERT_TRUE(fresh->ok()) << fresh->error();
    EXPECT_GT(send_plain(kEventId, "same second"), 0);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << "the path is looked at once a second: " << env.reader->error();
    EXPECT_EQ(rec->text, "same second\n");

    zr::test::ManualClock::now += 1;
    for (int i = 0; i < 50; ++i) EXPECT_GT(zr_syslog(kEventId, "after %d", i), 0);
    for (int i = 0; i < 50; ++i) {
        rec = fresh->next();
        ASSERT_TRUE(rec) << fresh->error();
        EXPECT_EQ(rec->text, "after " + std::to_string(i) + "\n");
    }
    EXPECT_EQ(env.reader->pending(), 0u) << "nothing more into the old pipe";
    EXPECT_NE(log_fifo, old_fd);
    EXPECT_EQ(fcntl(log_fifo, F_GETFL) & O_ACCMODE, O_WRONLY) << "opened as the lazy open does";
    EXPECT_EQ(total_drops(), 0u);
}

// A failed write looks at the path at once: when the old pipe is full, the next
// record of the same second already goes to the new FIFO.
TEST(ProcessSend, FailedWriteIntoAReplacedFifoSwitchesAtOnce)
{
    SendEnv env;
    zr::test::ManualClock::now = 1700000000;
    ASSERT_GE(fcntl(log_fifo, F_SETPIPE_SZ, 4096), 0);
    ASSERT_GT(send_plain(kEventId, "checked this second"), 0);
    auto fresh = make_fifo_anew(env);

    int r, into_old = 0;
    while ((r = send_plain(kEventId, "into the orphan")) > 0) ++into_old;
    EXPECT_EQ(r, -1);
    EXPECT_GT(into_old, 0);
    EXPECT_GT(send_plain(kEventId, "to the new reader"), 0);
    auto rec = fresh->next();
    ASSERT_TRUE(rec) << fresh->error();
    EXPECT_EQ(rec->text, "to the new reader\n");
}

// A new FIFO without reader yet: the sends fail (and count drops) until its
// reader opens it, then the lazy open finds it.
TEST(ProcessSend, FifoMadeAnewWithoutReaderIsOpenedOnceItHasOne)
{
    SendEnv env;
    zr::test::ManualClock::now = 1700000000;
    ASSERT_GT(send_plain(kEventId, "before"), 0);
    const std::string path = env.root.at("/etc/logfifo");
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);

    zr::test::ManualClock::now += 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(send_plain(kEventId, "nobody reads the new one"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log_fifo, -1);
    EXPECT_EQ(total_drops(), 1u);

    zr::test::FifoReader fresh(path);
    EXPECT_GT(send_plain(kEventId, "found"), 0);
    auto rec = fresh.next();
    ASSERT_TRUE(rec) << fresh.error();
    EXPECT_EQ(rec->text, "found\n");
}

}  // namespace
