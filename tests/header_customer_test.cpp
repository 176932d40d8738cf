// Device identity texts, the customer log classes with the send decision, and the
// SGCC S6000, SGCC S5000 and cloudbank headers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "zr_syslog_header.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_send.h"

namespace {

// Every test leaves the default profile and a device identity made from it.
class Customer : public testing::Test {
protected:
    // The order matters here and in use_platform: the device identity is built from the profile in
    // force, so the profile has to be set first.
    void TearDown() override
    {
        zr_platform_configure(nullptr);
        zr_syslog_device_info_init();
    }

    // Both calls must succeed, but a failed ASSERT returns only from this helper; the test goes on
    // with whatever identity is in place.
    static void use_platform(const char *settings)
    {
        ASSERT_EQ(zr_platform_configure(settings), 0) << settings;
        ASSERT_EQ(zr_syslog_device_info_init(), 0);
    }
};

// The record time 2024-02-09 08:07:06 of the expected headers. tm_year counts from 1900 and tm_mon
// from 0, so 124 and 1 print as 2024 and 02. The one-digit fields make missing zero padding show.
std::tm record_tm()
{
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 1;
    t.tm_mday = 9;
    t.tm_hour = 8;
    t.tm_min = 7;
    t.tm_sec = 6;
    return t;
}

TEST_F(Customer, CompanyNameFollowsTheOemId)
{
    struct Case {
        const char *settings;
        const char *prefix;
    };
    const Case cases[] = {{"oemid=0", "NorvikNetworks#"}, {"oemid=6", "NorvikNetworks#"}, {"oemid=2", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        use_platform(c.settings);
        char prefix[64];
        // Filled with a non-zero byte so that the string comparison proves the function writes its
        // own terminator, also when the prefix is empty.
        std::memset(prefix, 'x', sizeof prefix);
        EXPECT_EQ(zr_syslog_generate_company_prefix(prefix), static_cast<int>(std::strlen(c.prefix)));
        EXPECT_STREQ(prefix, c.prefix);
        // The prefix is the company name plus '#'. An empty name gets no '#', so its prefix is
        // empty and its length 0.
        EXPECT_EQ(std::string(zr_syslog_get_company_name()) + (*c.prefix ? "#" : ""), c.prefix);
    }
}

TEST_F(Customer, MacTextPerThread)
{
    const uint8_t mac[6] = {0x00, 0x1c, 0x54, 0xab, 0xcd, 0xef};
    const char *text = zr_syslog_mac_2_str(mac);
    EXPECT_STREQ(text, "00-1c-54-ab-cd-ef");
    EXPECT_STREQ(zr_syslog_mac_2_str(nullptr), "");

    const uint8_t other[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0x01};
    const char *first = zr_syslog_mac_2_str(mac);
    // Joined at once, so the other thread's conversion is complete before first is read again. The
    // two addresses differ in their first byte already, and a shared buffer would show.
    std::thread([&] { EXPECT_STREQ(zr_syslog_mac_2_str(other), "ff-ff-ff-ff-ff-01"); }).join();
    EXPECT_STREQ(first, "00-1c-54-ab-cd-ef");  // the other thread wrote its own buffer
}

TEST_F(Customer, LogClasses)
{
    struct Case {
        uint32_t log_id;
        // device_logtype is -1 for a log outside the device classes; 0 is a class of its own, so
        // the result cannot be tested as a truth value.
        int s5000, device_logtype, need_ip_and_mac;
    };
    // 0x44243642 and 0x4424360a differ only in their low byte, yet one has class 2 and the other
    // none: the upper part of an id does not settle its class. Class 2 also shows that having a
    // class does not imply needing the address and MAC.
    const Case cases[] = {
        {0x41100242, 1, -1, 0}, {0x4808920c, 1, -1, 0}, {0x460c9414, 1, -1, 0}, {0x4234060a, 0, 0, 1},
        {0x44040607, 0, 1, 1},  {0x44243642, 0, 2, 0},  {0x44243643, 0, 2, 0},  {0x4424360a, 0, -1, 0},
        {0x421c0418, 0, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.log_id);
        EXPECT_EQ(zr_syslog_is_sgcc_s5000_log(c.log_id), c.s5000);
        EXPECT_EQ(zr_syslog_get_device_logtype(c.log_id), c.device_logtype);
        // Follows from the class: 1 for 0, 1 and 2, and 0 for -1.
        EXPECT_EQ(zr_syslog_logtype_is_guodian(c.log_id), c.device_logtype != -1 ? 1 : 0);
        EXPECT_EQ(zr_syslog_need_ip_and_mac(c.log_id), c.need_ip_and_mac);
    }
}

TEST_F(Customer, SendToServerDecision)
{
    struct Case {
        uint32_t log_id;
        uint16_t server_format_type;
        int send;
    };
    // The first log goes to format 3 alone and the second to format 2 alone. The third belongs to
    // neither group and is the reverse: refused by 2 and 3, sent to the other formats tried, 0 and
    // 9.
    const Case cases[] = {
        {0x421c0415, 3, 1}, {0x421c0415, 2, 0}, {0x421c0415, 0, 0}, {0x44040607, 2, 1}, {0x44040607, 3, 0},
        {0x44040607, 1, 0}, {0x4424360a, 2, 0}, {0x4424360a, 3, 0}, {0x4424360a, 0, 1}, {0x4424360a, 9, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(zr_syslog_is_send_to_server(c.log_id, c.server_format_type), c.send)
            << std::hex << c.log_id << " to " << std::dec << c.server_format_type;
    }
}

TEST_F(Customer, GuodianHeaderKinds)
{
    use_platform("platform_type=0x1070200,nips=1,company=Norvik,software_version=V5.5R10B2");
    const std::tm t = record_tm();
    const uint8_t mac[6] = {0x00, 0x1c, 0x54, 0xab, 0xcd, 0xef};
    struct Case {
        int kind;
        const uint8_t *mac;
        const char *header;
    };
    // Company, device type, kind and address lead each header; the kind picks the tail. Kind 1
    // ends with the MAC, zeros when it is null, kind 2 with the time, and kind 0 with the time and
    // the software version. Kind 3 gives an empty text.
    const Case cases[] = {
        {1, mac, "Norvik|*1|*1|*10.1.1.1|*00-1c-54-ab-cd-ef|*"},
        {1, nullptr, "Norvik|*1|*1|*10.1.1.1|*00-00-00-00-00-00|*"},
        {2, mac, "Norvik|*1|*2|*10.1.1.1|*2024-02-09 08:07:06|*"},
        {0, mac, "Norvik|*1|*0|*10.1.1.1|*2024-02-09 08:07:06|*V5.5R10B2"},
        {3, mac, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_STREQ(log_guodian_hdr_generate(c.kind, "10.1.1.1", c.mac, &t), c.header);
        // Holds for kind 3 too: its header is empty, yet the kind is recorded. An empty result
        // alone therefore does not mean that header_kind kept its old value.
        EXPECT_EQ(log_device_info->header_kind, static_cast<uint32_t>(c.kind));
    }
    // 7 is none of the kinds used here, so it shows whether the call with a null address writes to
    // header_kind.
    log_device_info->header_kind = 7;
    EXPECT_STREQ(log_guodian_hdr_generate(1, nullptr, mac, &t), "");
    EXPECT_EQ(log_device_info->header_kind, 7u);  // nothing built, nothing recorded
}

// A header is whole or empty, and a time outside the calendar prints as printf
// prints its fields (the year's sum wrapping as int arithmetic does).
TEST_F(Customer, GuodianHeaderTooLongOrOddTime)
{
    use_platform("platform_type=0x1070200,company=Norvik");
    std::tm t = record_tm();
    // 300 characters of address are more than the header can hold. The result is the empty text,
    // not a header cut short.
    const std::string long_ip(300, '1');
    EXPECT_STREQ(log_guodian_hdr_generate(2, long_ip.c_str(), nullptr, &t), "");
    // The year printed is tm_year + 1900 = INT_MAX + 1800, which wraps to -2147481849. Month 12
    // prints as 13, and day -3 follows its separator, giving "--3".
    t.tm_year = INT_MAX - 100;
    t.tm_mon = 12;
    t.tm_mday = -3;
    EXPECT_STREQ(log_guodian_hdr_generate(2, "10.1.1.1", nullptr, &t),
                 "Norvik|*1|*2|*10.1.1.1|*-2147481849-13--3 08:07:06|*");
}

TEST_F(Customer, GuodianHeaderWithoutDeviceIdentity)
{
    zr_log_device_info_t *saved = log_device_info;
    // Without an identity the header is still built, with an empty company and device type 0. The
    // checks on it use EXPECT, so the pointer is put back even when they fail.
    log_device_info = nullptr;
    const std::tm t = record_tm();
    EXPECT_STREQ(log_guodian_hdr_generate(2, "10.1.1.1", nullptr, &t), "|*0|*2|*10.1.1.1|*2024-02-09 08:07:06|*");
    log_device_info = saved;
}

// The context keeps pointers to rec and server, not copies, so both must outlive it; do not pass
// temporaries.
zr_reformat_ctx_t context(const zr_log_record_t &rec, const zr_log_server_cfg_t &server)
{
    zr_reformat_ctx_t ctx{};
    ctx.record = &rec;
    ctx.record_tm = record_tm();
    std::strcpy(ctx.host_name, "grid-fw");
    std::strcpy(ctx.serial_number, "SN0123");
    ctx.server = &server;
    return ctx;
}

TEST_F(Customer, Sg5000Header)
{
    zr_log_record_t rec{};
    zr_log_server_cfg_t server{};
    struct Case {
        const char *settings;
        uint32_t log_id;
        const char *header;
    };
    const Case cases[] = {
        {"nips=1,firewall=0,platform_type=0x1110300", 0x421c0415, "<5> 2024-02-09 08:07:06 grid-fw NIPS "},
        {"", 0x41100a44, "<1> 2024-02-09 08:07:06 grid-fw FW "},
        {"", 0x4808920c, "<0> 2024-02-09 08:07:06 grid-fw FW "},
        {"", 0x421c0418, "<0> 2024-02-09 08:07:06 grid-fw FW "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.log_id);
        use_platform(c.settings);
        rec.hdr.log_id = c.log_id;
        const zr_reformat_ctx_t ctx = context(rec, server);
        char out[128];
        // The return value is the length without the terminator, as with snprintf.
        EXPECT_EQ(zr_syslog_generate_sg5000_hdr_msg(out, sizeof out, &ctx), static_cast<int>(std::strlen(c.header)));
        EXPECT_STREQ(out, c.header);
        // A size equal to the text length has no room for the terminator and gives -1. The second
        // header has 35 characters, so a buffer of 35 fails and 36 is the least that fits.
        EXPECT_EQ(zr_syslog_generate_sg5000_hdr_msg(out, static_cast<int>(std::strlen(c.header)), &ctx), -1);
    }
}

TEST_F(Customer, NipsDeviceIdentity)
{
    use_platform("nips=1,firewall=0,platform_type=0x1110300,company=Norvik");
    // The identity feeds all three checks: type 3 here, the name NIPS in the S5000 header, and the
    // *3 field of the header below, where the profile of GuodianHeaderKinds gives *1.
    EXPECT_EQ(log_device_info->device_type, 3u);
    EXPECT_STREQ(zr_syslog_device_name_sgcc_s5000, "NIPS");
    const std::tm t = record_tm();
    EXPECT_STREQ(log_guodian_hdr_generate(1, "10.1.1.1", nullptr, &t), "Norvik|*3|*1|*10.1.1.1|*00-00-00-00-00-00|*");
}

TEST_F(Customer, CloudbankHeader)
{
    use_platform("oemid=0");
    zr_log_record_t rec{};
    zr_log_server_cfg_t server{};
    std::strcpy(server.device_ipv4, "192.0.2.7");
    const zr_reformat_ctx_t ctx = context(rec, server);
    char out[512];
    // A run of JSON members without an opening brace and with a trailing comma, to be continued by
    // the caller. The vendor is the plain company name, without the '#' of the prefix.
    const char *expected =
        "\"timestamp\":\"2024-02-09 08:07:06\",\"device_ipv4\":\"192.0.2.7\",\"vendor\":\"NorvikNetworks\","
        "\"appcode\":\"F03\",\"sn\":\"SN0123\",\"log_type\":\"traffic\",";
    EXPECT_EQ(zr_syslog_generate_cloudbank_hdr_msg(out, sizeof out, &ctx, 3, "traffic"),
              static_cast<int>(std::strlen(expected)));
    EXPECT_STREQ(out, expected);

    // An address field that fills its width is read up to the width only.
    std::memset(server.device_ipv4, '9', sizeof server.device_ipv4);
    // Fills the MAC field with another letter, so that text read from it could not pass for part
    // of the address.
    std::memset(server.device_mac, 'M', sizeof server.device_mac);
    ASSERT_GT(zr_syslog_generate_cloudbank_hdr_msg(out, sizeof out, &ctx, 3, "traffic"), 0);
    // The closing quote must come right after exactly as many nines as the field is wide: reading
    // further, or dropping the last character, breaks the match.
    EXPECT_NE(std::strstr(out, ("\"device_ipv4\":\"" + std::string(sizeof server.device_ipv4, '9') + "\",").c_str()),
              nullptr);
}

}  // namespace
