// Threat log format callback: record pointer positions, private part, text limits.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "syslog/format/security/threat_record.hpp"
#include "zr_syslog.h"

namespace {

constexpr int kTextArea = ZR_LOG_TEXT_SIZE;

// Turns a plain argument list into the va_list the callback takes, so a test can choose the number
// and the types of the arguments.
int call_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int rc = zr_syslog_threat_log_format(log_id, buf, size, private_len, fmt, ap);
    va_end(ap);
    return rc;
}

// Byte i is seed + 7 * i modulo 256: seed 1 gives 1, 8, 15 and seed 99 gives 99, 106, 113. The two
// patterns differ at every offset, so a copy from the wrong record, or one shifted by a few bytes,
// shows in memcmp.
zr::ThreatRecord filled_record(uint8_t seed) {
    zr::ThreatRecord r;
    auto *bytes = reinterpret_cast<uint8_t *>(&r);
    for (size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return r;
}

// The 'x' fill and the 12345 act as markers: a test can tell from them whether the callback wrote
// the buffer or the length.
struct Fixture {
    std::vector<char> buf = std::vector<char>(kTextArea, 'x');
    uint32_t private_len = 12345;
    zr::ThreatRecord record = filled_record(1);
    zr::ThreatRecord decoy = filled_record(99);
};

// Calls the callback with the record pointer behind one argument per type in
// Before (pointers get the decoy record, ints a marker), and one decoy after it.
template <class... Before>
void expect_record_at(uint32_t log_id, int position) {
    // Checks the test's own table: the number of types listed before the record plus one has to be
    // the stated position.
    ASSERT_EQ(static_cast<int>(sizeof...(Before)) + 1, position);
    Fixture f;
    // Just the type of the tag counts, its null or zero value is dropped. A pointer becomes the
    // decoy's address and an int becomes 0x7777, so a lookup that stops early finds the wrong
    // record or no pointer at all.
    auto arg = [&f](auto tag) {
        if constexpr (std::is_pointer_v<decltype(tag)>)
            return static_cast<const void *>(&f.decoy);
        else
            return 0x7777;
    };
    // "threat" has no conversions, so the text gives no hint where the record stands. The decoy
    // behind it catches a lookup that goes one argument too far.
    int rc = call_format(log_id, f.buf.data(), kTextArea, &f.private_len, "threat", arg(Before{})...,
                         static_cast<const void *>(&f.record), static_cast<const void *>(&f.decoy));
    SCOPED_TRACE(testing::Message() << std::hex << log_id);
    EXPECT_EQ(f.private_len, zr::kThreatRecordSize);
    // The result counts record and text without the NUL: "threat" adds 6.
    EXPECT_EQ(rc, static_cast<int>(zr::kThreatRecordSize) + 6);
    EXPECT_EQ(std::memcmp(f.buf.data(), &f.record, sizeof f.record), 0);
    EXPECT_STREQ(f.buf.data() + zr::kThreatRecordSize, "threat");
}

using P = void *;
using I = int;

TEST(ThreatFormat, RecordPointerStandsAtItsPositionForEveryLayout) {
    // 8, 4, 8, 8, 4 open every UTAD and RISK_AMTD layout.
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P>(0x4b0c9401, 15);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P>(0x4b0c9405, 15);
    // Sixteen arguments come first, so the record is the 17th; the last two before it are ints and
    // have to be stepped over as ints.
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P, I, I>(0x4b0c9406, 17);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P, I, I, P>(0x4b0c9407, 18);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P, I, I, P>(0x4b0c9409, 18);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P, I, I, P, I>(0x4b0c9408, 19);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P, P>(0x4b0c940a, 16);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P, P>(0x4b0c940b, 16);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P>(0x4d049403, 14);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P>(0x4d049404, 14);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P, P, P>(0x4d049407, 17);
    expect_record_at<P, I, P, P, I, P, P, P, P, P, P, P, P, P, P, P>(0x4d049408, 17);
    // This layout has an int in second place only, with nine arguments before the record.
    expect_record_at<P, I, P, P, P, P, P, P, P>(0x54049401, 10);
}

TEST(ThreatFormat, TextConsumesEveryArgumentFromTheFirst) {
    Fixture f;
    // %.0s consumes a string and prints nothing, so the seven of them carry the format from the 42
    // to the record, the tenth argument, which %p prints. The text and the record lookup must
    // therefore both start from the first argument, and neither may use up the other's list.
    int rc = call_format(0x54049401, f.buf.data(), kTextArea, &f.private_len,
                         "%s %d %.0s%.0s%.0s%.0s%.0s%.0s%.0s%p", "DECEPTD", 42, "", "", "", "", "", "", "",
                         static_cast<void *>(&f.record));
    char want[64];
    std::snprintf(want, sizeof want, "DECEPTD 42 %p", static_cast<void *>(&f.record));
    EXPECT_STREQ(f.buf.data() + zr::kThreatRecordSize, want);
    EXPECT_EQ(rc, static_cast<int>(zr::kThreatRecordSize + std::strlen(want)));
    EXPECT_EQ(std::memcmp(f.buf.data(), &f.record, sizeof f.record), 0);
}

TEST(ThreatFormat, BufferNotLargerThanTheRecordIsRefusedUntouched) {
    // The last size is the boundary: a buffer of exactly the record's size has no byte left for
    // the text's NUL. The markers show that a refusal leaves both the length and the buffer as
    // they were.
    for (int size : {0, 100, static_cast<int>(zr::kThreatRecordSize)}) {
        Fixture f;
        EXPECT_EQ(call_format(0x54049401, f.buf.data(), size, &f.private_len, "x", "", 0, "", "", "", "", "",
                              "", "", &f.record),
                  -1);
        EXPECT_EQ(f.private_len, 12345u);
        EXPECT_EQ(f.buf[0], 'x');
    }
}

TEST(ThreatFormat, UnregisteredIdGetsPlainTextWithoutPrivatePart) {
    Fixture f;
    int rc = call_format(0x4b0c9402, f.buf.data(), kTextArea, &f.private_len, "plain %d", 7);
    // "plain 7" is 7 characters at the very start of the buffer, since no record precedes it.
    EXPECT_EQ(rc, 7);
    EXPECT_EQ(f.private_len, 0u);
    EXPECT_STREQ(f.buf.data(), "plain 7");
    // The rest of the area is cleared, so no earlier record leaks through the padding.
    EXPECT_EQ(f.buf[8], '\0');
    EXPECT_EQ(f.buf[kTextArea - 1], '\0');
}

TEST(ThreatFormat, NullRecordPointerDropsTheLog) {
    Fixture f;
    EXPECT_EQ(call_format(0x54049401, f.buf.data(), kTextArea, &f.private_len, "x", "", 0, "", "", "", "", "",
                          "", "", static_cast<void *>(nullptr)),
              -1);
}

TEST(ThreatFormat, OverlongTextIsCutToTheTextArea) {
    // The room includes the NUL, so room - 1 characters are the longest text that fits whole; room
    // itself is the first length that is cut.
    const int room = kTextArea - static_cast<int>(zr::kThreatRecordSize);  // 31072
    for (int len : {room - 1, room, room + 500}) {
        Fixture f;
        std::string text(static_cast<size_t>(len), 'a');
        // A cut text is also reported on stdout, which is captured to compare the report and to
        // prove that a fitting text prints none.
        testing::internal::CaptureStdout();
        int rc = call_format(0x54049401, f.buf.data(), kTextArea, &f.private_len, "%s", text.c_str(), 0, "", "",
                             "", "", "", "", "", &f.record);
        std::string out = testing::internal::GetCapturedStdout();
        SCOPED_TRACE(len);
        if (len < room) {
            EXPECT_EQ(rc, static_cast<int>(zr::kThreatRecordSize) + len);
            EXPECT_EQ(out, "");
        } else {
            // After a cut the result is the length actually stored, record plus room - 1
            // characters, not the length the full text would have had.
            EXPECT_EQ(rc, kTextArea - 1);
            EXPECT_EQ(std::strlen(f.buf.data() + zr::kThreatRecordSize), static_cast<size_t>(room - 1));
            EXPECT_EQ(out, "The length of msg is more than 31072, the msg is:\n" + std::string(room - 1, 'a') + "\n");
        }
        EXPECT_EQ(std::memcmp(f.buf.data(), &f.record, sizeof f.record), 0);
    }
}

TEST(ThreatFormat, InitRegistersTheThirteenIds) {
    // The table is set up before the threat ids are entered into it.
    ASSERT_EQ(zr_syslog_log_format_cb_hashtbl_init(), 0);
    ASSERT_EQ(zr_syslog_threat_log_format_init(), 0);
    for (uint32_t id : {0x4d049403u, 0x4d049404u, 0x4b0c9401u, 0x4d049407u, 0x4d049408u, 0x4b0c9405u, 0x4b0c9406u,
                        0x4b0c9407u, 0x4b0c9408u, 0x4b0c9409u, 0x4b0c940au, 0x4b0c940bu, 0x54049401u})
        EXPECT_EQ(zr_syslog_loopup_log_format_cb(id), zr_syslog_threat_log_format) << std::hex << id;
    // An id next to registered ones has no callback, which is the case
    // UnregisteredIdGetsPlainTextWithoutPrivatePart calls by hand.
    EXPECT_EQ(zr_syslog_loopup_log_format_cb(0x4b0c9402), nullptr);
    // Registering again fails on the last id, and that is what init reports.
    EXPECT_NE(zr_syslog_threat_log_format_init(), 0);
}

TEST(ThreatFormat, ExportedSlotsStartEmpty) {
    EXPECT_EQ(threat_log_hdr, nullptr);
    EXPECT_EQ(web_event_log_hdr, nullptr);
    EXPECT_EQ(sizeof threat_log_hdr, 8u);
}

}  // namespace
