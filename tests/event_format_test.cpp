// Login event logs: the two texts into the event record, the text formatted
// from the daemon's format string, the size limits, the registrations, and a
// login sent through the log FIFO and rendered for the SGCC receivers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/send_env.hpp"
#include "support/stored_record.hpp"
#include "zr_syslog.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

constexpr int kArea = ZR_LOG_TEXT_SIZE;
constexpr int kRecord = ZR_EVENT_LOG_HDR_SIZE;

template <typename... Args>
int format_event(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt, Args... args)
{
    return zr::test::call_format(zr_syslog_event_log_sgcc5000_format, log_id, buf, size, private_len, fmt, args...);
}

zr_event_log_hdr_t event_of(const std::vector<char> &buf)
{
    zr_event_log_hdr_t e;
    std::memcpy(&e, buf.data(), sizeof e);
    return e;
}

TEST(EventFormat, TextsIntoTheRecordAndTheTextFromTheFormat)
{
    const struct {
        uint32_t log_id;
        const char *field1;
    } cases[] = {
        {0x421c0418, "admin"}, {0x421c0419, "admin"}, {0x421c041b, "admin"}, {0x421c041c, "admin"},
        {0x420c0410, "admin"}, {0x421c0403, "admin"},
        {0x421c041d, "norvik"},  // the user is passed, but the record keeps the fixed text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.log_id);
        std::vector<char> buf(kArea, 'x');
        uint32_t private_len = 0;
        EXPECT_EQ(format_event(c.log_id, buf.data(), kArea, &private_len, "user %s from %s", "admin", "10.0.0.1"),
                  kRecord + 24);
        EXPECT_EQ(private_len, static_cast<uint32_t>(kRecord));
        const zr_event_log_hdr_t e = event_of(buf);
        EXPECT_STREQ(e.field1, c.field1);
        EXPECT_STREQ(e.field2, "10.0.0.1");
        // The record is zeroed behind the texts.
        EXPECT_EQ(std::string(e.field1, sizeof e.field1), std::string(c.field1) + std::string(64 - std::strlen(c.field1), '\0'));
        EXPECT_STREQ(buf.data() + kRecord, "user admin from 10.0.0.1");
    }
}

TEST(EventFormat, LongTextsAreCutToTheirFields)
{
    std::vector<char> buf(kArea);
    uint32_t private_len = 0;
    const std::string user(100, 'u'), from(64, 'f');
    ASSERT_GT(format_event(0x421c0418, buf.data(), kArea, &private_len, "%s@%s", user.c_str(), from.c_str()), kRecord);
    const zr_event_log_hdr_t e = event_of(buf);
    EXPECT_EQ(std::string(e.field1), std::string(63, 'u'));
    EXPECT_EQ(std::string(e.field2), std::string(63, 'f'));
    EXPECT_EQ(std::string(buf.data() + kRecord), user + "@" + from);  // the text keeps them whole
}

TEST(EventFormat, SizeLimits)
{
    std::vector<char> buf(kArea, 'x');
    uint32_t private_len = 7;
    EXPECT_EQ(format_event(0x421c0418, buf.data(), kRecord, &private_len, "user %s from %s", "a", "b"), -1);
    EXPECT_EQ(private_len, 7u) << "refused before anything is written";
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(format_event(0x421c0418, nullptr, kArea, &private_len, "user %s from %s", "a", "b"), -1);
    EXPECT_EQ(format_event(0x421c0418, buf.data(), kArea, nullptr, "user %s from %s", "a", "b"), -1);

    // Room for 11 characters of text: cut, with the warning of a cut text.
    CaptureStdout();
    EXPECT_EQ(format_event(0x421c0418, buf.data(), kRecord + 12, &private_len, "user %s from %s", "admin", "10.0.0.1"),
              kRecord + 11);
    EXPECT_EQ(GetCapturedStdout(), "The length of msg is more than 12, the msg is:\nuser admin \n");
}

class EventRegistry : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0);
        ASSERT_EQ(zr_syslog_all_pluggable_module_init(), 0);
    }
};

// 7 format and 19 reformat registrations, each under exactly its key.
TEST_F(EventRegistry, EveryEventIdUnderItsKeys)
{
    const uint32_t login[] = {0x421c0418, 0x421c0419, 0x421c041b, 0x421c041c, 0x421c041d, 0x420c0410, 0x421c0403};
    const uint32_t common[] = {0x4304023a, 0x4304023b, 0x41100242, 0x41100243, 0x41100a44,
                               0x41100a45, 0x41100246, 0x44040608, 0x44040609, 0x4404060a};
    const uint32_t s6000[] = {0x4234060a, 0x44040607};
    const auto expect_keys = [](uint32_t id, zr_log_format_cb format, zr_log_reformat_cb s5000, zr_log_reformat_cb s6000) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        EXPECT_EQ(zr_syslog_loopup_log_format_cb(id), format);
        EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(id, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000), s5000);
        EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(id, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S6000), s6000);
        for (uint32_t ft : {ZR_FORMAT_DEFAULT, ZR_FORMAT_CUCC, ZR_FORMAT_SGWSM, ZR_FORMAT_ZTNA})
            EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(id, ZR_DEST_STANDARD, ft), nullptr) << ft;
    };
    for (uint32_t id : login)
        expect_keys(id, zr_syslog_event_log_sgcc5000_format, zr_syslog_login_event_log_sgcc5000_reformat, nullptr);
    for (uint32_t id : common) expect_keys(id, nullptr, zr_syslog_common_event_log_sgcc5000_reformat, nullptr);
    for (uint32_t id : s6000) expect_keys(id, nullptr, nullptr, zr_syslog_sgcc6000_log_reformat);
    expect_keys(0x421c041a, nullptr, nullptr, nullptr);  // between the login ids
}

// A login sent with zr_syslog, read back as the log daemon reads it, rendered
// for the S5000 receiver from its record and for the others as they take it.
TEST(EventSend, LoginArrivesWithItsRecordAndRendersForTheSgccReceivers)
{
    zr::test::SendEnv env;
    const int rc = zr_syslog(0x421c0418, "user %s from %s", "admin", "10.0.0.1");
    auto got = env.reader->next();
    ASSERT_TRUE(got) << env.reader->error();
    EXPECT_EQ(rc, static_cast<int>(got->wire_len));
    ASSERT_EQ(got->hdr.private_len, static_cast<uint32_t>(kRecord));
    EXPECT_EQ(got->priv, std::string("admin") + std::string(59, '\0') + "10.0.0.1" + std::string(56, '\0'));
    EXPECT_EQ(got->text, "user admin from 10.0.0.1\n");

    zr::test::StoredRecord stored(0x421c0418, got->priv, got->text);
    zr::test::Receiver receiver;
    int n = 0;
    const std::string s5000 = receiver.render(stored.rec(), ZR_FORMAT_SGCC_S5000, &n);
    EXPECT_EQ(s5000, "<0> 2024-02-09 08:07:06 fw1 FW 0 1 admin 10.0.0.1\n");
    EXPECT_EQ(n, static_cast<int>(s5000.size()));
    // No S6000 form, and that server takes no standard form.
    EXPECT_EQ(receiver.render(stored.rec(), ZR_FORMAT_SGCC_S6000, &n), "");
    EXPECT_EQ(n, -1);
    // A default server gets the common header and the daemon's text.
    EXPECT_EQ(receiver.render(stored.rec(), ZR_FORMAT_DEFAULT),
              receiver.common_header(stored.rec()) + "user admin from 10.0.0.1\n");
}

TEST(EventSend, TextWithoutCharactersIsDropped)
{
    zr::test::SendEnv env;
    const uint64_t drops = zr::test::total_drops();
    EXPECT_EQ(zr_syslog(0x421c0418, "%s%s", "", ""), -1);
    EXPECT_EQ(zr::test::total_drops(), drops + 1);
    EXPECT_EQ(env.reader->pending(), 0u);
}

}  // namespace
