// Event logs for the SGCC receivers: the S5000 login and common forms and the
// S6000 forms, through the dispatch and called directly, with their refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/stored_record.hpp"
#include "zr_syslog.h"

namespace {

using zr::test::Receiver;
using zr::test::StoredRecord;

constexpr int kRecord = ZR_EVENT_LOG_HDR_SIZE;
constexpr const char *kS5000Time = "2024-02-09 08:07:06";

// Clears the record first and copies at most one byte less than each field holds, so a text of up
// to 63 characters stays whole and ends with a NUL.
zr_event_log_hdr_t event(const char *field1, const char *field2)
{
    zr_event_log_hdr_t e;
    std::memset(&e, 0, sizeof e);
    std::strncpy(e.field1, field1, sizeof e.field1 - 1);
    std::strncpy(e.field2, field2, sizeof e.field2 - 1);
    return e;
}

std::string s5000_header(int level) { return "<" + std::to_string(level) + "> " + kS5000Time + " fw1 FW "; }

class EventReformat : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the platform values are set before the device information is
        // initialised, and the callback tables exist before the modules register in them. The
        // company and version given here come back in the S6000 headers.
        ASSERT_EQ(zr_platform_configure("software_version=V5.5R10B2,company=Norvik"), 0);
        ASSERT_EQ(zr_syslog_device_info_init(), 0);
        ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0);
        ASSERT_EQ(zr_syslog_all_pluggable_module_init(), 0);
    }
    static void TearDownTestSuite()
    {
        zr_platform_configure(nullptr);
        zr_syslog_device_info_init();
    }

    Receiver receiver;
};

TEST_F(EventReformat, LoginBodiesByLogId)
{
    const struct {
        uint32_t log_id;
        const char *code;
    } cases[] = {
        {0x421c0418, "1"}, {0x421c041b, "1"}, {0x421c041d, "1"}, {0x421c0403, "2"},
        {0x421c0419, "3"}, {0x421c041c, "3"}, {0x420c0410, "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.log_id);
        StoredRecord stored(c.log_id, event("admin", "10.0.0.1"), "user admin from 10.0.0.1\n");
        int rc = 0;
        const std::string msg = receiver.render(stored.rec(), ZR_FORMAT_SGCC_S5000, &rc);
        EXPECT_EQ(msg, s5000_header(0) + "0 " + c.code + " admin 10.0.0.1\n");
        EXPECT_EQ(rc, static_cast<int>(msg.size()));
    }
}

// 0x421c041d as its format callback stores it: the fixed text, then where from.
TEST_F(EventReformat, LoginOfTheFixedUserFromItsComposedRecord)
{
    // Runs the real format callback and splits its output as a stored log has it: the first
    // private_len bytes are the record, the rest is the text, to which the test adds the newline.
    std::vector<char> area(ZR_LOG_TEXT_SIZE);
    uint32_t private_len = 0;
    const int n = zr::test::call_format(zr_syslog_event_log_sgcc5000_format, 0x421c041d, area.data(),
                                        ZR_LOG_TEXT_SIZE, &private_len, "user %s from %s", "admin", "10.0.0.1");
    ASSERT_EQ(n, kRecord + 24);
    StoredRecord stored(0x421c041d, std::string_view(area.data(), private_len),
                        std::string(area.data() + kRecord) + "\n");
    EXPECT_EQ(receiver.render(stored.rec(), ZR_FORMAT_SGCC_S5000), s5000_header(0) + "0 1 norvik 10.0.0.1\n");
}

TEST_F(EventReformat, LoginFieldsAreReadWithinTheirWidth)
{
    zr_event_log_hdr_t e = event("", "");
    std::memset(e.field1, 'a', sizeof e.field1);  // no NUL: field2 follows at once
    std::memset(e.field2, 'b', sizeof e.field2);
    // Read as a plain C string, field1 would run on into field2. The expected line has exactly 64
    // of each letter, so the reader must stop at the field width.
    StoredRecord stored(0x421c0418, e, "");
    EXPECT_EQ(receiver.render(stored.rec(), ZR_FORMAT_SGCC_S5000),
              s5000_header(0) + "0 1 " + std::string(64, 'a') + " " + std::string(64, 'b') + "\n");
}

TEST_F(EventReformat, LoginCutToTheRoomKeepsItsNewline)
{
    StoredRecord stored(0x421c0403, event("admin", "10.0.0.1"), "x\n");
    zr_reformat_ctx_t ctx = receiver.context(stored.rec());
    const std::string header = s5000_header(0);
    const int size = static_cast<int>(header.size()) + 7;
    std::vector<char> out(static_cast<size_t>(size));
    EXPECT_EQ(zr_syslog_login_event_log_sgcc5000_reformat(&ctx, out.data(), size, 4, 1), size - 1);
    EXPECT_EQ(std::string(out.data()), header + "0 2 a\n");
}

TEST_F(EventReformat, LoginRendersOnlyItsIdsAndRefusesShortRecords)
{
    char out[512];
    // Zero means that the callback has no form for this id, which differs from the -1 of a
    // failure. The ids are an unlisted one, a common event and an S6000 event.
    for (uint32_t other : {0x421c0420u, 0x41100a44u, 0x4234060au}) {
        StoredRecord stored(other, event("admin", "x"), "text\n");
        zr_reformat_ctx_t ctx = receiver.context(stored.rec());
        EXPECT_EQ(zr_syslog_login_event_log_sgcc5000_reformat(&ctx, out, sizeof out, 4, 1), 0) << std::hex << other;
    }

    // A private part shorter than an event record, one that runs past the
    // text, a text longer than a record holds.
    const struct {
        uint32_t private_len, text_len;
    } lengths[] = {{kRecord - 1, 0}, {kRecord, kRecord - 1}, {kRecord, ZR_LOG_TEXT_SIZE + 1}};
    for (const auto &l : lengths) {
        SCOPED_TRACE(testing::Message() << l.private_len << "/" << l.text_len);
        StoredRecord stored(0x421c0418, std::string(kRecord, 'p'), "text\n");
        // The header is altered after the record is built, so it contradicts what is stored: 127
        // bytes of private part, then 128 with a stated length of 127, then a length one above the
        // limit.
        stored.hdr().private_len = l.private_len;
        if (l.text_len != 0) stored.hdr().text_len = l.text_len;
        zr_reformat_ctx_t ctx = receiver.context(stored.rec());
        EXPECT_EQ(zr_syslog_login_event_log_sgcc5000_reformat(&ctx, out, sizeof out, 4, 1), -1);
        int rc = 0;
        receiver.render(stored.rec(), ZR_FORMAT_SGCC_S5000, &rc);
        EXPECT_EQ(rc, -1);
    }
    EXPECT_EQ(zr_syslog_login_event_log_sgcc5000_reformat(nullptr, out, sizeof out, 4, 1), -1);
}

TEST_F(EventReformat, CommonEventsCarryTheirTextBehindTheS5000Header)
{
    const struct {
        uint32_t log_id;
        int level;
    } cases[] = {
        {0x41100a44, 1}, {0x41100a45, 1}, {0x41100242, 5}, {0x41100243, 5}, {0x41100246, 2},
        {0x4304023a, 4}, {0x4304023b, 4}, {0x44040608, 4}, {0x44040609, 4}, {0x4404060a, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.log_id);
        StoredRecord stored(c.log_id, "", "link ge0/1 down\n");
        int rc = 0;
        const std::string msg = receiver.render(stored.rec(), ZR_FORMAT_SGCC_S5000, &rc);
        // The text keeps its own newline and gets one more.
        EXPECT_EQ(msg, s5000_header(c.level) + "link ge0/1 down\n\n");
        EXPECT_EQ(rc, static_cast<int>(msg.size()));
    }
}

TEST_F(EventReformat, CommonEventTextIsReadWithinItsStatedLength)
{
    StoredRecord stored(0x41100a44, "", "link ge0/1 down\n");
    // Four bytes cover "link", and the stored characters behind them must not appear. The newline
    // comes from the callback, as the cut text has none.
    stored.hdr().text_len = 4;  // no NUL within it
    EXPECT_EQ(receiver.render(stored.rec(), ZR_FORMAT_SGCC_S5000), s5000_header(1) + "link\n");

    zr_reformat_ctx_t ctx = receiver.context(stored.rec());
    char out[64];
    stored.hdr().text_len = ZR_LOG_TEXT_SIZE + 1;
    EXPECT_EQ(zr_syslog_common_event_log_sgcc5000_reformat(&ctx, out, sizeof out, 4, 1), -1);
    stored.hdr().text_len = 4;
    // A private part of 5 cannot fit in a stated length of 4. The context refers to the stored
    // record, so header changes made after it was built take effect in the next call.
    stored.hdr().private_len = 5;
    EXPECT_EQ(zr_syslog_common_event_log_sgcc5000_reformat(&ctx, out, sizeof out, 4, 1), -1);
    stored.hdr().private_len = 0;
    // Cut to the room, the newline always there; no room for the header is a failure.
    const int size = static_cast<int>(s5000_header(1).size()) + 3;
    // Three bytes remain behind the header: one character, the newline and the NUL.
    EXPECT_EQ(zr_syslog_common_event_log_sgcc5000_reformat(&ctx, out, size, 4, 1), size - 1);
    EXPECT_EQ(std::string(out), s5000_header(1) + "l\n");
    EXPECT_EQ(zr_syslog_common_event_log_sgcc5000_reformat(&ctx, out, 10, 4, 1), -1);
}

TEST_F(EventReformat, S6000DeviceInformationAndDeviceState)
{
    const uint8_t *mac = receiver.server.device_mac;
    // Kind 0 carries the time and the software version. Kind 1 carries the MAC address with dashes
    // and ends in a separator, ready for a text to follow.
    const std::string kind0 = log_guodian_hdr_generate(0, "192.0.2.1", mac, &receiver.tm);
    const std::string kind1 = log_guodian_hdr_generate(1, "192.0.2.1", mac, &receiver.tm);
    ASSERT_EQ(kind0, "Norvik|*0|*0|*192.0.2.1|*2024-02-09 08:07:06|*V5.5R10B2");
    ASSERT_EQ(kind1, "Norvik|*0|*1|*192.0.2.1|*00-1c-54-ab-cd-ef|*");

    int rc = 0;
    StoredRecord info(0x4234060a, "", "device information\n");
    std::string msg = receiver.render(info.rec(), ZR_FORMAT_SGCC_S6000, &rc);
    EXPECT_EQ(msg, kind0 + "\n");  // the header alone ends with the software version
    EXPECT_EQ(rc, static_cast<int>(msg.size()));

    StoredRecord state(0x44040607, "", "interface ge0/1 up\n");
    msg = receiver.render(state.rec(), ZR_FORMAT_SGCC_S6000, &rc);
    // The state text supplies the newline itself and gets no second one, unlike the S5000 common
    // form.
    EXPECT_EQ(msg, kind1 + "interface ge0/1 up\n");
    EXPECT_EQ(rc, static_cast<int>(msg.size()));

    // Cut to the room.
    zr_reformat_ctx_t ctx = receiver.context(state.rec());
    char out[16];
    // Fifteen characters and the NUL fill the buffer. The header alone is longer, so the line ends
    // inside it at "Norvik|*0|*1|*1", without a newline.
    EXPECT_EQ(zr_syslog_sgcc6000_log_reformat(&ctx, out, sizeof out, 4, 2), 15);
    EXPECT_EQ(std::string(out), kind1.substr(0, 15));
    ctx = receiver.context(info.rec());
    EXPECT_EQ(zr_syslog_sgcc6000_log_reformat(&ctx, out, sizeof out, 4, 2), 15);
    // The device information form adds its own newline and keeps a place for it: 14 header
    // characters, "Norvik|*0|*0|*", then the newline.
    EXPECT_EQ(std::string(out), kind0.substr(0, 14) + "\n");
}

TEST_F(EventReformat, S6000RendersOnlyItsIdsAndNeedsTheServer)
{
    char out[512];
    StoredRecord login(0x421c0418, event("admin", "x"), "text\n");
    zr_reformat_ctx_t ctx = receiver.context(login.rec());
    EXPECT_EQ(zr_syslog_sgcc6000_log_reformat(&ctx, out, sizeof out, 4, 2), 0);

    StoredRecord state(0x44040607, "", "up\n");
    ctx = receiver.context(state.rec());
    ctx.server = nullptr;
    EXPECT_EQ(zr_syslog_sgcc6000_log_reformat(&ctx, out, sizeof out, 4, 2), -1);
    // A new context brings the server back, so the next refusal comes from the private part, which
    // is one byte longer than the text.
    ctx = receiver.context(state.rec());
    state.hdr().private_len = state.hdr().text_len + 1;
    EXPECT_EQ(zr_syslog_sgcc6000_log_reformat(&ctx, out, sizeof out, 4, 2), -1);
}

// Each server takes the event logs its format renders; the others get them
// only in the standard form they accept.
TEST_F(EventReformat, ServersOfOtherFormats)
{
    StoredRecord info(0x4234060a, "", "device information\n");
    int rc = 0;
    // Device information has no S5000 form, so this server is refused, while a default server
    // takes the stored text behind the common header.
    receiver.render(info.rec(), ZR_FORMAT_SGCC_S5000, &rc);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(receiver.render(info.rec(), ZR_FORMAT_DEFAULT),
              receiver.common_header(info.rec()) + "device information\n");

    StoredRecord common(0x41100a44, "", "link down\n");
    receiver.render(common.rec(), ZR_FORMAT_SGCC_S6000, &rc);
    EXPECT_EQ(rc, -1);
}

}  // namespace
