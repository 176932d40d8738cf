// Special send paths that compose in memory: second CPU, standard fill, threat composer.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "syslog/format/security/threat_record.hpp"
#include "syslog/transport/failure_report.hpp"
#include "zr_syslog.h"

namespace {

constexpr time_t kFixedTime = 1700000000;
// Follows the contract of time(): the value is returned and also stored, unless the pointer is
// null.
time_t fixed_time(time_t *out) {
    if (out) *out = kFixedTime;
    return kFixedTime;
}
// The value time() returns when it fails.
time_t failing_time(time_t *) { return static_cast<time_t>(-1); }

// Every test starts with a fixed clock and no second-CPU hook, and leaves them so.
class SpecialPaths : public testing::Test {
protected:
    void SetUp() override {
        zr_syslog_set_timestamp_cb(fixed_time);
        log_writetossm_func_set(nullptr);
        // The format type is a global that some tests set to 2, so it is cleared on both sides of
        // each test.
        log_format_type = 0;
    }
    void TearDown() override {
        zr_syslog_set_timestamp_cb(nullptr);
        log_writetossm_func_set(nullptr);
        log_format_type = 0;
    }
};

// ---- second CPU ----

struct HookCall {
    // A copy of the bytes, so that the checks do not depend on the sender's buffer after the hook
    // has returned.
    std::vector<uint8_t> bytes;
    uint16_t destination = 0;
    int calls = 0;
};
HookCall g_hook;
int g_hook_result = 0;

int capture_hook(void *record, uint32_t length, uint16_t destination) {
    const auto *p = static_cast<const uint8_t *>(record);
    // The length passed to the hook includes the four tag bytes, so they are captured too.
    g_hook.bytes.assign(p, p + length);
    g_hook.destination = destination;
    ++g_hook.calls;
    return g_hook_result;
}

// The tag comes before the format here because the variadic arguments must follow the format; the
// library call takes it last. The virtual system is fixed at 5.
int send_2scpu(uint32_t log_id, uint16_t destination, uint32_t tag, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int rc = zr_vsyslog_2scpu_va(5, log_id, fmt, ap, destination, tag);
    va_end(ap);
    return rc;
}

// Failures counted by the send-failure accounting while op runs: a first failure at
// the fixed time opens the window, so every later one at that time is counted.
template <class Op>
int failures_during(Op op) {
    zr::reset_failure_accounting();
    zr_log_record_t opener{};
    opener.hdr.timestamp = kFixedTime;
    // The opener itself is not counted: an op without failures yields 0, as the successful hook
    // test below relies on.
    zr_syslog_send_failed_log_by_tipc(&opener);
    op();
    // Read before the second reset, which clears the count and closes the window for whatever runs
    // next.
    const int counted = zr_get_log_fail_count();
    zr::reset_failure_accounting();
    return counted;
}

// The tag is the last four bytes of what the hook received. It is copied because that position
// need not be aligned; the vector must hold at least four bytes.
uint32_t tag_of(const std::vector<uint8_t> &bytes) {
    uint32_t tag;
    std::memcpy(&tag, bytes.data() + bytes.size() - 4, 4);
    return tag;
}

TEST_F(SpecialPaths, TagFitsOnlyInsideTheLargestRecord) {
    // Static because a record is over 34 KB, which is a lot for the stack.
    static zr_log_record_t record;
    const uint32_t tag = 0xfeedbeef;
    // The tag takes four bytes: at 34812 it ends exactly at 34816, the upper limit, and at 34813
    // it would end one byte past it.
    struct { int offset; int rc; } cases[] = {{-1, -1}, {0, 0}, {216, 0}, {34812, 0}, {34813, -1}, {34816, -1}};
    for (auto c : cases) {
        EXPECT_EQ(zr_vsyslog_2scpu_insert_tag(&record, &tag, c.offset), c.rc) << c.offset;
        if (c.rc == 0) {
            uint32_t stored;
            std::memcpy(&stored, reinterpret_cast<char *>(&record) + c.offset, 4);
            EXPECT_EQ(stored, tag);
            // The second argument is the length with the tag included, so the result points four
            // bytes before that end.
            EXPECT_EQ(zr_vsyslog_2scpu_reject_tag(&record, c.offset + 4), reinterpret_cast<char *>(&record) + c.offset);
        }
    }
    // A length of 3 is too short to contain a tag.
    EXPECT_EQ(zr_vsyslog_2scpu_reject_tag(&record, 3), nullptr);
}

TEST_F(SpecialPaths, ComposedRecordReachesTheHookWithItsTag) {
    g_hook = {};
    // Any value that is not negative would do; 17 shows that the hook's result is handed back
    // unchanged.
    g_hook_result = 17;
    log_writetossm_func_set(capture_hook);
    // 98 characters, a newline and a NUL: text_len 100, record length 216.
    const std::string text(98, 'q');
    int failures = failures_during([&] { EXPECT_EQ(send_2scpu(0x4b0c9402, 3, 0x11223344, "%s", text.c_str()), 17); });
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(g_hook.calls, 1);
    // With a 112-byte header, 112 + 100 = 212 is rounded up to 216, a multiple of 8, and the tag
    // adds 4.
    ASSERT_EQ(g_hook.bytes.size(), 220u);
    EXPECT_EQ(g_hook.destination, 3);
    EXPECT_EQ(tag_of(g_hook.bytes), 0x11223344u);
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, g_hook.bytes.data(), sizeof hdr);
    EXPECT_EQ(hdr.text_len, 100u);
    EXPECT_EQ(hdr.vsys_id, 5);
    // Building the string from a bare pointer stops at the first NUL, so this also checks that the
    // text is terminated right after its newline.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(g_hook.bytes.data()) + ZR_LOG_HDR_SIZE), text + "\n");
}

TEST_F(SpecialPaths, SecondCpuFailuresGoToTheFailureAccounting) {
    g_hook = {};
    g_hook_result = 0;
    // No hook.
    EXPECT_EQ(failures_during([] { EXPECT_EQ(send_2scpu(0x4b0c9402, 1, 1, "no hook"), -1); }), 1);
    // Debug output never reaches the hook.
    log_writetossm_func_set(capture_hook);
    EXPECT_EQ(failures_during([] { EXPECT_EQ(send_2scpu(ZR_DEBUG_LOG_ID, 1, 1, "debug"), -1); }), 1);
    // Still 0 after two failed sends: neither of them got as far as calling the hook.
    EXPECT_EQ(g_hook.calls, 0);
    // The hook refuses.
    g_hook_result = -2;
    // The hook's -2 is turned into the plain -1 of a failed send, and it counts as one failure
    // like the two cases before.
    EXPECT_EQ(failures_during([] { EXPECT_EQ(send_2scpu(0x4b0c9402, 1, 1, "refused"), -1); }), 1);
    EXPECT_EQ(g_hook.calls, 1);
}

TEST_F(SpecialPaths, PrebuiltRecordTakesItsLengthFromTextLen) {
    g_hook = {};
    g_hook_result = 0;
    log_writetossm_func_set(capture_hook);
    static zr_log_record_t record;
    record.hdr.magic = ZR_LOG_MAGIC;
    record.hdr.text_len = 100;
    // The length argument of 999 has no effect: text_len 100 gives 216 bytes, and 220 with the
    // tag.
    EXPECT_EQ(zr_vsyslog_2scpu(&record, 999, 0x4b0c9402, 9, 0xabcdef01), 0);
    ASSERT_EQ(g_hook.bytes.size(), 220u);
    EXPECT_EQ(tag_of(g_hook.bytes), 0xabcdef01u);

    // A full record (or a text_len beyond the text area) leaves no room for the tag.
    for (uint32_t text_len : {34704u, 34705u, 0xfffffff0u}) {
        record.hdr.text_len = text_len;
        testing::internal::CaptureStderr();
        EXPECT_EQ(zr_vsyslog_2scpu(&record, 0, 0x4b0c9402, 9, 1), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: buffer size should be between 0-34816\n");
    }
    // The count is still that of the first send, so no refused record reached the hook.
    EXPECT_EQ(g_hook.calls, 1);
}

// ---- standard fill ----

struct Fill {
    zr_log_server_cfg_t server{};
    struct tm tm{};
    std::vector<char> out = std::vector<char>(ZR_LOG_TEXT_SIZE, '\0');
    Fill() {
        // The facility makes up the upper part of the syslog priority: 23 * 8 = 184, to which the
        // severity is added.
        server.facility = 23;
        // tm_year counts from 1900 and tm_mon from 0, so month 11 is December.
        tm.tm_year = 126;
        tm.tm_mon = 11;
        tm.tm_mday = 19;
        tm.tm_hour = 10;
    }
    int fill(uint32_t log_id, uint32_t severity, const char *fmt, ...) {
        va_list ap;
        va_start(ap, fmt);
        int rc = zr_vsyslog_directly_va(0, log_id, fmt, ap, "SN01", "", "host", "dev", out.data(), 0, &tm,
                                        kFixedTime, severity, &server, 0);
        va_end(ap);
        return rc;
    }
    // Reads up to the first NUL. The buffer starts out zeroed, so an untouched one gives an empty
    // string.
    std::string text() const { return out.data(); }
};

// The priorities are 184 plus the severity: 186, 187, 185 and 190. The first two cases share one
// log id and differ only in severity, which alone turns the event into an alarm.
TEST_F(SpecialPaths, StandardFillNamesTheLogTypeAndPriorityFromTheCallersSeverity) {
    struct {
        uint32_t log_id;
        uint32_t severity;
        const char *priority;
        const char *type_name;
    } cases[] = {
        {0x41040300, 2, "<186>", "Alarm@"},  // Event of severity 2 is named an alarm
        {0x41040300, 3, "<187>", "Event@"},
        {0x41041300, 1, "<185>", "Alarm@"},  // an alarm stays an alarm
        {0x44043301, 6, "<190>", "Traffic@"},
    };
    for (auto c : cases) {
        Fill f;
        SCOPED_TRACE(testing::Message() << std::hex << c.log_id << " severity " << c.severity);
        ASSERT_EQ(f.fill(c.log_id, c.severity, "body %d", 1), 0);
        // The caller's severity also ends up in the header of the shared send buffer.
        EXPECT_EQ(log_send_buf.hdr.severity, c.severity);
        const std::string out = f.text();
        // rfind with position 0 looks only at the start of the string, so this means "begins
        // with".
        EXPECT_EQ(out.rfind(c.priority, 0), 0u) << out;
        EXPECT_NE(out.find(c.type_name), std::string::npos) << out;
        EXPECT_NE(out.find("body 1\n"), std::string::npos) << out;
    }
}

TEST_F(SpecialPaths, StandardFillRefusesAnInvalidLogType) {
    Fill f;
    testing::internal::CaptureStderr();
    // The type is part of the log id: 0x4101d300 contains hex 1d, which is the 29 in the message.
    EXPECT_EQ(f.fill(0x4101d300, 3, "type 29"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "LOGD: recv a log with incorrect log type: 29\n");
    EXPECT_EQ(f.out[0], '\0');
}

TEST_F(SpecialPaths, StandardFillFailsWhenNothingIsRendered) {
    Fill f;
    EXPECT_EQ(f.fill(0x41040300, 3, "%s", ""), -1);  // empty text: not composed
    // A record made for another format goes to no default server: the dispatch refuses.
    log_format_type = 2;
    EXPECT_EQ(f.fill(0x41040300, 3, "for S5000 only"), -1);
}

// ---- threat composer ----

struct ThreatBuffer {
    // A fill byte that is easy to recognise, so that fields the composer leaves alone can be told
    // from fields it sets to zero.
    std::vector<char> bytes = std::vector<char>(ZR_THREAT_BUFFER_SIZE, '\x5a');
    zr::ThreatRecord record;
    ThreatBuffer() {
        auto *p = reinterpret_cast<uint8_t *>(&record);
        // The pattern repeats only after 256 bytes because 13 is odd, so a record copied to a
        // slightly wrong offset would not compare equal.
        for (size_t i = 0; i < sizeof record; ++i) p[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    zr_log_hdr_t hdr() const {
        zr_log_hdr_t h;
        std::memcpy(&h, bytes.data(), sizeof h);
        return h;
    }
    char *text_area() { return bytes.data() + ZR_LOG_HDR_SIZE; }
};

TEST_F(SpecialPaths, ThreatComposerWithoutCallbackKeepsTheCallersThreatArea) {
    ThreatBuffer b;
    // Without a callback the composer does not produce this area, so the caller has to fill it
    // before the call. The text is then placed behind it, at offset 3632.
    std::memcpy(b.text_area(), &b.record, sizeof b.record);
    log_format_type = 2;
    ASSERT_EQ(zr_vsyslog_threat(b.bytes.data(), 7, 0x4b0c9402, "virus %s found", "EICAR"), 0);
    const zr_log_hdr_t h = b.hdr();
    EXPECT_EQ(h.magic, ZR_LOG_MAGIC);
    EXPECT_EQ(h.log_id, 0x4b0c9402u);
    EXPECT_EQ(h.vsys_id, 7);
    EXPECT_EQ(h.sender_app_id, static_cast<uint16_t>(zr_ipc_self_app_id()));
    EXPECT_EQ(h.timestamp, kFixedTime);
    EXPECT_EQ(h.format_type, 0u);
    // The format type of 2 set above is used up by the call: the global is back at 0, and the
    // header does not carry it either.
    EXPECT_EQ(log_format_type, 0);
    EXPECT_EQ(h.private_len, 3632u);
    EXPECT_EQ(h.text_len, 3632u + 17);  // no newline, no NUL counted
    // Fields this path does not write keep what the buffer held.
    EXPECT_EQ(h.severity, 0x5a5a5a5au);
    EXPECT_EQ(h.admin_user[0], '\x5a');
    EXPECT_EQ(std::memcmp(b.text_area(), &b.record, sizeof b.record), 0);
    EXPECT_STREQ(b.text_area() + 3632, "virus EICAR found");
}

TEST_F(SpecialPaths, ThreatComposerRefusesEmptyTextAndClockFailure) {
    ThreatBuffer b;
    EXPECT_EQ(zr_vsyslog_threat(b.bytes.data(), 0, 0x4b0c9402, "%s", ""), -1);
    // The buffer and the text are usable this time, so the failing clock alone causes the -1.
    zr_syslog_set_timestamp_cb(failing_time);
    EXPECT_EQ(zr_vsyslog_threat(b.bytes.data(), 0, 0x4b0c9402, "text"), -1);
}

TEST_F(SpecialPaths, ThreatComposerCutsTextToTheLargestRecord) {
    ThreatBuffer b;
    const std::string text(40000, 't');
    testing::internal::CaptureStdout();
    // Cutting the text is no failure: the call returns 0 and only prints a warning, which goes to
    // stdout.
    ASSERT_EQ(zr_vsyslog_threat(b.bytes.data(), 0, 0x4b0c9402, "%s", text.c_str()), 0);
    const std::string warning = testing::internal::GetCapturedStdout();
    EXPECT_EQ(warning.rfind("The length of msg is more than 31072, the msg is:\n", 0), 0u);
    const zr_log_hdr_t h = b.hdr();
    // 31072 bytes are left for text, one of them for the NUL, so 31071 characters remain: 3632 +
    // 31071 = 34703. With the header that is 34815, which rounds up to the limit of 34816.
    EXPECT_EQ(h.text_len, 34703u);
    EXPECT_LE(zr_log_record_len(h.text_len), ZR_LOG_RECORD_MAX);
    EXPECT_EQ(std::strlen(b.text_area() + 3632), 31071u);
}

TEST_F(SpecialPaths, ThreatComposerUsesTheFormatCallbackOfTheLogId) {
    ASSERT_EQ(zr_syslog_log_format_cb_hashtbl_init(), 0);
    ASSERT_EQ(zr_syslog_threat_log_format_init(), 0);
    // This time the record is not copied into the text area, so a match there can only come from
    // the argument. Each %.0s consumes one argument and prints nothing: "lure", 3 and seven empty
    // strings use up nine, and printf-style formatting ignores the tenth.
    ThreatBuffer b;
    // 0x54049401: the record pointer is the tenth argument.
    ASSERT_EQ(zr_vsyslog_threat(b.bytes.data(), 1, 0x54049401, "%s %d%.0s%.0s%.0s%.0s%.0s%.0s%.0s", "lure", 3, "",
                                "", "", "", "", "", "", static_cast<const void *>(&b.record)),
              0);
    const zr_log_hdr_t h = b.hdr();
    EXPECT_EQ(h.private_len, 3632u);
    EXPECT_EQ(h.text_len, 3632u + 6);
    EXPECT_EQ(std::memcmp(b.text_area(), &b.record, sizeof b.record), 0);
    EXPECT_STREQ(b.text_area() + 3632, "lure 3");
}

}  // namespace
