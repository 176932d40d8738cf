// Security logs with fixed records end to end: sent with zr_syslog, read back
// from the log FIFO as the log daemon reads them, and rendered for a remote
// server, which gets the standard form (the text behind the record). Stored
// records whose lengths lie render nothing and are read no further than they say.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "support/security_records.hpp"
#include "support/send_env.hpp"

namespace {

using zr::test::SendEnv;

constexpr const char *kTenTexts = "%s %s %s %s %s %s %s %s %s %s";

// A stored record in a heap block of exactly the size its header states.
struct Stored {
    std::unique_ptr<uint8_t[]> bytes;
    const zr_log_record_t *get() const { return reinterpret_cast<const zr_log_record_t *>(bytes.get()); }
};

Stored stored(const zr_log_hdr_t &hdr, const void *text_area, uint32_t text_len)
{
    Stored s{std::make_unique<uint8_t[]>(ZR_LOG_HDR_SIZE + text_len)};
    std::memcpy(s.bytes.get(), &hdr, ZR_LOG_HDR_SIZE);
    reinterpret_cast<zr_log_hdr_t *>(s.bytes.get())->text_len = text_len;
    std::memcpy(s.bytes.get() + ZR_LOG_HDR_SIZE, text_area, text_len);
    return s;
}

std::string render(const zr_log_record_t *rec)
{
    std::tm tm{};
    tm.tm_year = 124;
    tm.tm_mday = 1;
    zr_log_server_cfg_t server{};
    server.facility = 23;
    std::vector<char> out(ZR_MESSAGE_BUF_SIZE);
    const int n = zr_fill_standard_log_2_buff(ZR_LOG_ID_TYPE(rec->hdr.log_id), rec, out.data(), "SN", "", "fw1",
                                              "tag", &tm, 1704067200, &server, 0);
    return n < 0 ? "refused" : std::string(out.data(), static_cast<size_t>(n));
}

TEST(SecurityRecordSend, DataSecurityRecordAndTextArriveAndRenderInTheStandardForm)
{
    SendEnv env;
    const int rc = zr_syslog(0x464ce61d, "cf: %s %s %s %s %s %s %s %s %s %s %s", "t21", "t85", "t5", "t1905", "t149",
                             "t2417", "t2425", "t2937", "t117", "t405", "t277");
    auto got = env.reader->next();
    ASSERT_TRUE(got) << env.reader->error();
    EXPECT_EQ(rc, static_cast<int>(got->wire_len));
    ASSERT_EQ(got->hdr.private_len, ZR_DATA_SECURITY_RECORD_SIZE);
    const std::string text = "cf: t21 t85 t5 t1905 t149 t2417 t2425 t2937 t117 t405 t277\n";
    EXPECT_EQ(got->text, text);

    // The record that arrived is the one the callback builds from the same arguments.
    std::vector<char> direct(ZR_LOG_TEXT_SIZE);
    uint32_t private_len = 0;
    zr::test::call_format(zr_syslog_data_security_log_format, 0x464ce61d, direct.data(), ZR_LOG_TEXT_SIZE,
                          &private_len, "x", "t21", "t85", "t5", "t1905", "t149", "t2417", "t2425", "t2937", "t117",
                          "t405", "t277");
    zr::test::expect_same_bytes(direct.data(), zr::test::Bytes(got->priv.begin(), got->priv.end()));

    // A remote server gets the text behind the record, as for a record without one.
    const uint32_t text_len = got->hdr.text_len;
    const Stored rec = stored(got->hdr, got->bytes.data() + ZR_LOG_HDR_SIZE, text_len);
    zr_log_hdr_t plain_hdr = got->hdr;
    plain_hdr.private_len = 0;
    const Stored plain = stored(plain_hdr, text.c_str(), static_cast<uint32_t>(text.size() + 1));
    const std::string message = render(rec.get());
    EXPECT_EQ(message, render(plain.get()));
    EXPECT_EQ(message.substr(message.size() - text.size()), text);
}

TEST(SecurityRecordSend, StoredRecordWhoseLengthsLieRendersNothing)
{
    std::vector<uint8_t> area(ZR_DATA_SECURITY_RECORD_SIZE + 8, 0);
    std::memcpy(area.data() + ZR_DATA_SECURITY_RECORD_SIZE, "text\n", 6);
    zr_log_hdr_t hdr{};
    hdr.magic = ZR_LOG_MAGIC;
    hdr.log_id = 0x464ce61d;
    hdr.private_len = ZR_DATA_SECURITY_RECORD_SIZE;
    // The private part claims more than the text area holds.
    EXPECT_EQ(render(stored(hdr, area.data(), 100).get()), "refused");
    EXPECT_EQ(render(stored(hdr, area.data(), ZR_DATA_SECURITY_RECORD_SIZE - 1).get()), "refused");
    EXPECT_NE(render(stored(hdr, area.data(), ZR_DATA_SECURITY_RECORD_SIZE + 6).get()), "refused");
}

TEST(SecurityRecordSend, EndpointTagTextShowsTheStoredFields)
{
    SendEnv env;
    const std::string user(200, 'u');
    ASSERT_GT(zr_syslog(0x6509c60b, kTenTexts, user.c_str(), "10.0.0.7", "mac", "os", "vip", "staff", "pc-17", "a",
                        "b", "c"),
              0);
    auto got = env.reader->next();
    ASSERT_TRUE(got) << env.reader->error();
    ASSERT_EQ(got->hdr.private_len, ZR_ENDPOINT_TAG_RECORD_SIZE);
    EXPECT_EQ(got->text, user.substr(0, 127) + " 10.0.0.7 mac os vip staff pc-17 a b c\n");
    uint32_t type = 0;
    std::memcpy(&type, got->priv.data() + ZR_ENDPOINT_TAG_LOG_TYPE_OFFSET, sizeof type);
    EXPECT_EQ(type, 5u);
}

// Every family's callback is in place after initialisation.
TEST(SecurityRecordSend, EveryFamilySendsItsRecord)
{
    SendEnv env;
    const struct {
        uint32_t log_id;
        uint32_t private_len;
        int sent;
    } cases[] = {
        {0x464c761f, ZR_NBC_RECORD_SIZE,
         zr_syslog(0x464c761f, "nbc %s %s %s %s %s", "a", "b", "c", "d", "e")},
        {0x4688a401, ZR_SANDBOX_RECORD_SIZE,
         zr_syslog(0x4688a401, "sandbox %s %s %s %d %s %d %s %s %s %s %s %s %s", "a", "b", "c", 80, "d", 443, "e",
                   "f", "g", "h", "i", "j", "k")},
        {0x44b53401, ZR_EPP_RECORD_SIZE,
         zr_syslog(0x44b53401, "epp %s %s %s %s %s %d %s %d %s", "a", "b", "c", "d", "e", 1, "f", 2, "g")},
        {0x46ad4401, ZR_ENDPOINT_IDENTIFY_RECORD_SIZE,
         zr_syslog(0x46ad4401, "share %s %s %s %s %d %s %s %s", "a", "b", "c", "d", 5, "e", "f", "g")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.log_id);
        EXPECT_GT(c.sent, 0);
        auto got = env.reader->next();
        ASSERT_TRUE(got) << env.reader->error();
        EXPECT_EQ(got->hdr.log_id, c.log_id);
        EXPECT_EQ(got->hdr.private_len, c.private_len);
    }
}

}  // namespace
