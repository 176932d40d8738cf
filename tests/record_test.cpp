// The log id fields, the record length rule and the text termination rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "syslog/transport/log_record.hpp"

namespace {

// Pins down three plain rules of the log record (the bit fields of an id, how text gets its final
// newline and NUL, the padded record length) and then the header set-up that stamps the time.
// Tables of cases hold inputs beside expected results, and SCOPED_TRACE identifies the failing
// row. The header test alone changes shared state, the timestamp callback, and resets it before it
// ends.
struct IdFields {
    uint32_t id;
    uint32_t module, submodule, type, severity, index;
};

TEST(LogId, FieldsOfTheFixedIds)
{
    // The rows fit this split: index in bits 0-7, severity in 8-10, type in 12-17, submodule in
    // 18-23, module in 24-29. So 0x421c0418 gives 0x18 = 24, then 4, 0, 7 and 2.
    const IdFields cases[] = {
        {ZR_DEBUG_LOG_ID, 0, 0, 4, 7, 0},
        {ZR_FAILURE_REPORT_LOG_ID, 1, 1, 0, 3, 0},
        {0x421c0418, 2, 7, 0, 4, 24},
        {0x41100a44, 1, 4, 0, 2, 0x44},  // bit 11 set, not part of any field
        {0xffffffff, 63, 63, 63, 7, 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ZR_LOG_ID_MODULE(c.id), c.module);
        EXPECT_EQ(ZR_LOG_ID_SUBMODULE(c.id), c.submodule);
        EXPECT_EQ(ZR_LOG_ID_TYPE(c.id), c.type);
        EXPECT_EQ(ZR_LOG_ID_SEVERITY(c.id), c.severity);
        EXPECT_EQ(ZR_LOG_ID_INDEX(c.id), c.index);
    }
}

struct Termination {
    const char *name;
    std::string text;
    uint32_t text_len;
    char last;  // character before the NUL
};

TEST(TextTermination, Cases)
{
    const Termination cases[] = {
        {"one newline", "\n", 2, '\n'},
        {"one char", "x", 3, '\n'},
        {"ends in newline", "abc\n", 5, '\n'},
        {"34702 chars gain a newline", std::string(34702, 'a'), 34704, '\n'},
        {"34703 chars lose the last", std::string(34702, 'a') + "Z", 34704, '\n'},
        {"34703 chars ending in newline", std::string(34702, 'a') + "\n", 34704, '\n'},
    };
    static zr_log_record_t rec;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The 0x7f fill holds neither NUL nor newline, so both must come from the text or the
        // call, and the strlen check below fails if a NUL lands too early.
        std::memset(rec.text, 0x7f, sizeof rec.text);
        std::memcpy(rec.text, c.text.data(), c.text.size());
        uint32_t len = zr_log_text_terminate(rec.text, static_cast<uint32_t>(c.text.size()));
        EXPECT_EQ(len, c.text_len);
        EXPECT_EQ(rec.text[len - 1], '\0');
        EXPECT_EQ(rec.text[len - 2], c.last);
        EXPECT_EQ(std::strlen(rec.text), len - 1);
        EXPECT_LE(len, ZR_LOG_TEXT_SIZE);
    }
}

TEST(RecordLength, RoundsUpToEight)
{
    EXPECT_EQ(zr_log_record_len(2), 120u);
    // Lengths 8 and 9 straddle a boundary: 112 + 8 = 120 stays as it is, 112 + 9 = 121 goes up to
    // 128.
    EXPECT_EQ(zr_log_record_len(3), 120u);
    EXPECT_EQ(zr_log_record_len(8), 120u);
    EXPECT_EQ(zr_log_record_len(9), 128u);
    EXPECT_EQ(zr_log_record_len(ZR_LOG_TEXT_SIZE), ZR_LOG_RECORD_MAX);
}

time_t fixed_clock(time_t *out)
{
    if (out) *out = 1700000000;
    return 1700000000;
}
time_t failing_clock(time_t *) { return static_cast<time_t>(-1); }

TEST(HeaderInit, WritesIdVsysSeverityAndTime)
{
    zr_log_hdr_t hdr;
    std::memset(&hdr, 0xee, sizeof hdr);
    zr_syslog_set_timestamp_cb(fixed_clock);
    ASSERT_EQ(vsyslog_hdr_init(&hdr, 7, 0x4424360a, 6), 0);
    EXPECT_EQ(hdr.log_id, 0x4424360au);
    EXPECT_EQ(hdr.vsys_id, 7);
    EXPECT_EQ(hdr.severity, 6u);
    EXPECT_EQ(hdr.timestamp, 1700000000);
    EXPECT_EQ(hdr.magic, 0xeeeeeeeeu) << "magic is the caller's job";
    EXPECT_EQ(hdr.text_len, 0xeeeeeeeeu);

    zr_syslog_set_timestamp_cb(failing_clock);
    EXPECT_EQ(vsyslog_hdr_init(&hdr, 0, 1, 1), -1);
    // A null callback brings back the real clock; without this the failing one would stay
    // installed for later tests.
    zr_syslog_set_timestamp_cb(nullptr);
    EXPECT_EQ(vsyslog_hdr_init(&hdr, 0, 1, 1), 0);
    EXPECT_GT(hdr.timestamp, 1700000000);
}

}  // namespace
