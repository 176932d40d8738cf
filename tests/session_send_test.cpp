// Session logs end to end: sent with zr_syslog, read back from the log FIFO as
// the log daemon reads them, and rendered again from the record that arrived.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/send_env.hpp"
#include "support/session_records.hpp"

namespace {

using zr::test::SendEnv;
using zr::TrafficRecord;

constexpr int kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;
constexpr int64_t kStart = 1700000000;  // 2023-11-14 22:13:20 UTC

int send_ipv4_start(uint32_t log_id, int subtype) {
    // The daemon's format consumes the arguments in layout order; the text comes from the record.
    return zr_syslog(log_id, "%u %s %s %s %s %d %s %u %d %s %d %d %u %d %s %s %s %d %s %d %s", 0xC0A80101u, "radius1", "alice", "pc-7", "001c-54ab-cdef", 40000, "lan",
                     0x0A000002u, 443, "wan", 6, subtype, 12u, 2, "trust-vr", "trust", "untrust", 0, "allow-web", 2,
                     "www.example.com");
}

TEST(SessionSend, RecordAndTextArriveOnTheFifo)
{
    zr::test::use_utc();
    SendEnv env;
    zr::test::ManualClock::now = kStart;
    const int rc = send_ipv4_start(0x4424363e, 1);

    auto got = env.reader->next();
    ASSERT_TRUE(got) << env.reader->error();
    EXPECT_EQ(rc, static_cast<int>(got->wire_len));
    EXPECT_EQ(got->hdr.log_id, 0x4424363eu);
    ASSERT_EQ(got->hdr.private_len, static_cast<uint32_t>(kRecord));
    ASSERT_EQ(got->priv.size(), static_cast<size_t>(kRecord));
    TrafficRecord r;
    std::memcpy(&r, got->priv.data(), sizeof r);
    EXPECT_EQ(r.src_family, ZR_TRAFFIC_FAMILY_IPV4);
    EXPECT_STREQ(r.a3user, "alice");
    EXPECT_STREQ(r.session.dst_host, "www.example.com");
    EXPECT_EQ(r.session.app_id, 2);
    const std::string text =
        "SESSION: 192.168.1.1:40000(lan)->10.0.0.2:443(wan), Protocol TCP, vr trust-vr, policy 12, user "
        "alice@radius1, host pc-7, mac 001c-54ab-cdef, zone from trust to untrust, session start\n";
    EXPECT_EQ(got->text, text);
    EXPECT_EQ(got->hdr.text_len, static_cast<uint32_t>(kRecord + text.size() + 1));

    // The log daemon turns the record that arrived back into its text and its remote message.
    char local[512];
    EXPECT_EQ(get_traffic_log_msg_str(got->hdr.log_id, &r, local, sizeof local), static_cast<int>(text.size()));
    EXPECT_EQ(local, text);

    auto stored = std::make_unique<zr_log_record_t>();
    std::memset(stored.get(), 0, sizeof *stored);
    std::memcpy(stored.get(), got->bytes.data(), std::min(got->bytes.size(), sizeof *stored));
    std::tm tm{};
    const time_t now = kStart;
    gmtime_r(&now, &tm);
    zr_log_server_cfg_t server{};
    server.facility = 23;
    server.format_type = ZR_FORMAT_SGCC_S5000;
    std::vector<char> out(ZR_MESSAGE_BUF_SIZE);
    const int n = zr_fill_standard_log_2_buff(3, stored.get(), out.data(), "SN", "", "fw1", "tag", &tm, now, &server, 0);
    EXPECT_EQ(n, -1);  // 0x4424363e has no S5000 form and the server takes no standard form
    server.format_type = ZR_FORMAT_SGCC_S6000;
    ASSERT_GT(zr_fill_standard_log_2_buff(3, stored.get(), out.data(), "SN", "", "fw1", "tag", &tm, now, &server, 0),
              0);
    const std::string msg = out.data();
    EXPECT_EQ(msg.substr(msg.find("192.168.1.1|*")), "192.168.1.1|*40000|*10.0.0.2|*443|*TCP|*1\n");
}

TEST(SessionSend, RecordWithoutSessionTextIsDropped)
{
    SendEnv env;
    const uint64_t drops = zr::test::total_drops();
    EXPECT_EQ(send_ipv4_start(0x4424363e, 4), -1);
    EXPECT_EQ(zr::test::total_drops(), drops + 1);
    EXPECT_EQ(env.reader->pending(), 0u);
}

}  // namespace
