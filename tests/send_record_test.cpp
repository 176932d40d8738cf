// Records the caller built (zr_syslog_buf_write) and the minimal test send.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "support/send_env.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::SendEnv;

TEST(BufWrite, WritesTheCallersRecordOnlyToAnOpenFifo)
{
    SendEnv env;
    static zr_log_record_t rec;
    // The static record keeps its contents between calls, and the byte-wise comparison below
    // covers gaps the code never sets.
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.magic = ZR_LOG_MAGIC;
    ASSERT_EQ(vsyslog_hdr_init(&rec.hdr, 2, 0x4424360a, 6), 0);
    std::memcpy(rec.text, "built", 5);
    // The helper appends a newline and a NUL and returns the length with both, so 5 becomes 7. The
    // record is then 112 + 7 = 119 bytes, rounded up to 120.
    rec.hdr.text_len = zr_log_text_terminate(rec.text, 5);
    const uint32_t len = zr_log_record_len(rec.hdr.text_len);

    EXPECT_EQ(zr_syslog_buf_write(&rec, len), static_cast<int>(len));
    auto read = env.reader->next();
    ASSERT_TRUE(read) << env.reader->error();
    EXPECT_EQ(read->hdr.severity, 6u);
    EXPECT_EQ(read->hdr.vsys_id, 2);
    EXPECT_EQ(read->text, "built\n");
    // The bytes on the FIFO equal the caller's record from end to end: this call stamps and
    // changes nothing.
    EXPECT_EQ(std::memcmp(read->bytes.data(), &rec, len), 0);

    ASSERT_EQ(zr_syslog_release(), 0);
    EXPECT_EQ(zr_syslog_buf_write(&rec, len), -1) << "does not open the FIFO";
    EXPECT_EQ(log_fifo, -1);
    EXPECT_EQ(env.reader->pending(), 0u);
    // A refusal for want of an open FIFO does not enter the failure accounting.
    EXPECT_EQ(zr_get_log_fail_count(), 0);
}

// A caller that only writes its own records keeps a lazily opened FIFO across a
// restart of its reader: the write fails while nobody reads and succeeds again
// once a reader is back, on the same descriptor (this call never opens one).
TEST(BufWrite, LazilyOpenedFifoServesAgainWhenItsReaderReturns)
{
    SendEnv env;
    ASSERT_EQ(zr_syslog_release(), 0);
    // The release closed the FIFO and the tested call never opens one, so the test send is used to
    // open it again.
    ASSERT_GT(zr_syslog_test(0x421c0420, "opens write-only"), 0);
    ASSERT_TRUE(env.reader->next());
    // Remembered in order to show below that a failed write does not close or replace the
    // descriptor.
    const int fd = log_fifo;

    static zr_log_record_t rec;
    std::memset(&rec, 0, sizeof rec);
    rec.hdr.magic = ZR_LOG_MAGIC;
    ASSERT_EQ(vsyslog_hdr_init(&rec.hdr, 0, 0x421c0420, 4), 0);
    std::memcpy(rec.text, "again", 5);
    rec.hdr.text_len = zr_log_text_terminate(rec.text, 5);
    const uint32_t len = zr_log_record_len(rec.hdr.text_len);

    env.reader.reset();  // the reader goes away
    EXPECT_EQ(zr_syslog_buf_write(&rec, len), -1);
    EXPECT_EQ(log_fifo, fd);
    // The path was not removed, so the new reader attaches to the very FIFO the old descriptor
    // still refers to, and writing works again without another open.
    env.reader = std::make_unique<zr::test::FifoReader>(env.root.at("/etc/logfifo"));
    EXPECT_EQ(zr_syslog_buf_write(&rec, len), static_cast<int>(len));
    auto read = env.reader->next();
    ASSERT_TRUE(read) << env.reader->error();
    EXPECT_EQ(read->text, "again\n");
}

TEST(TestSend, PlainRecordWithoutCountersOrCallbacks)
{
    SendEnv env;
    log_format_type = 3;  // not stamped by the test send
    // The clock is set by hand, so that the stamp can be compared exactly.
    zr::test::ManualClock::now = 1234567;
    int r = zr_syslog_test(0x421c0420, "probe %d", 5);
    auto rec = env.reader->next();
    ASSERT_TRUE(rec) << env.reader->error();
    EXPECT_EQ(r, static_cast<int>(rec->wire_len));
    EXPECT_EQ(rec->hdr.log_id, 0x421c0420u);
    EXPECT_EQ(rec->hdr.vsys_id, 0);
    EXPECT_EQ(rec->hdr.format_type, 0u);
    EXPECT_EQ(rec->hdr.timestamp, 1234567);
    EXPECT_EQ(rec->hdr.sender_app_id, SendEnv::kAppId);
    EXPECT_EQ(rec->text, "probe 5\n");
    EXPECT_EQ(zr::test::total_sends(), 0u);

    EXPECT_EQ(zr_syslog_test(0x421c0420, "%s", ""), -1);
    // Even the failed composition leaves the drop counter alone, unlike in the ordinary send
    // entries.
    EXPECT_EQ(zr::test::total_drops(), 0u);
}

TEST(TestSend, OpensTheFifoLazilyAndPrintsItsOwnOpenError)
{
    SendEnv env;
    ASSERT_EQ(zr_syslog_release(), 0);
    EXPECT_GT(zr_syslog_test(0x421c0420, "reopened"), 0);
    ASSERT_TRUE(env.reader->next());

    ASSERT_EQ(zr_syslog_release(), 0);
    // The release has to come first: removing the name would not disturb a descriptor that is
    // already open, and the send would not meet the missing path.
    ASSERT_EQ(unlink(env.root.at("/etc/logfifo").c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zr_syslog_test(0x421c0420, "no fifo"), -1);
    // The message goes to stdout, and errno 2 is ENOENT. The text is taken from strerror because
    // its wording depends on the C library.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("SYSLOG: cannot open fifo in vsyslog test va, errno: 2, errstr: ") + std::strerror(ENOENT) +
                  "\n");
}

}  // namespace
