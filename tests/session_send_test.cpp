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

// The record comes first in the private part and the text follows it at this offset. The copies
// into TrafficRecord below rely on the struct being no larger than this.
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
    // priv is a byte string with no alignment promise for the struct, so the record is copied out,
    // not cast. The fatal size checks above come first because this reads sizeof r bytes.
    std::memcpy(&r, got->priv.data(), sizeof r);
    EXPECT_EQ(r.src_family, ZR_TRAFFIC_FAMILY_IPV4);
    EXPECT_STREQ(r.a3user, "alice");
    EXPECT_STREQ(r.session.dst_host, "www.example.com");
    EXPECT_EQ(r.session.app_id, 2);
    // Here 12u became policy 12, protocol 6 became TCP and subtype 1 became session start. The
    // application id and the destination host do not appear in this text, so they are checked in
    // the record.
    const std::string text =
        "SESSION: 192.168.1.1:40000(lan)->10.0.0.2:443(wan), Protocol TCP, vr trust-vr, policy 12, user "
        "alice@radius1, host pc-7, mac 001c-54ab-cdef, zone from trust to untrust, session start\n";
    EXPECT_EQ(got->text, text);
    // text_len counts the record, the text and one final NUL, which the reader has already removed
    // from got->text; hence the 1.
    EXPECT_EQ(got->hdr.text_len, static_cast<uint32_t>(kRecord + text.size() + 1));

    // The log daemon turns the record that arrived back into its text and its remote message.
    char local[512];
    EXPECT_EQ(get_traffic_log_msg_str(got->hdr.log_id, &r, local, sizeof local), static_cast<int>(text.size()));
    EXPECT_EQ(local, text);

    auto stored = std::make_unique<zr_log_record_t>();
    std::memset(stored.get(), 0, sizeof *stored);
    // The bytes read may be fewer than the full struct holds, in which case the rest stays zero
    // from the memset; the min stops a longer record from overrunning it.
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
    // Compares from the source address to the end and leaves what precedes it unchecked. If the
    // address is missing, find gives npos and substr throws, which also fails the test.
    EXPECT_EQ(msg.substr(msg.find("192.168.1.1|*")), "192.168.1.1|*40000|*10.0.0.2|*443|*TCP|*1\n");
}

// One log of each argument layout sent with zr_syslog. The format callback
// called directly over the same arguments gives the record and text that
// must arrive; the callback reads the arguments by layout, never the format
// string, so one placeholder format serves every layout.
struct LayoutCase {
    const char *layout;
    uint32_t log_id;
    uint8_t family;
    const char *text_start;
    // Both members are plain function pointers, so the lambdas that fill them cannot capture and
    // their arguments must be constants.
    int (*send)();
    int (*format)(char *buf, int size, uint32_t *private_len);
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-extra-args"
// Expands the argument list twice, into the real send and into the direct call, so the two cannot
// drift apart when a row is edited.
#define LAYOUT_CASE(layout, id, family, text_start, ...)                                                  \
    LayoutCase {                                                                                           \
        layout, id, family, text_start, [] { return zr_syslog(id, "session", __VA_ARGS__); },              \
            [](char *buf, int size, uint32_t *private_len) {                                               \
                return zr::test::format_session(id, buf, size, private_len, __VA_ARGS__);                  \
            }                                                                                              \
    }

constexpr int64_t kClose = kStart + 3600;
constexpr uint64_t kBigBytes = 5000000000ull;  // needs all 64 bits

// Every row passes subtype 1, which the test expects. Width matters as much as order:
// uint64_t{400} is spelled out because a bare 400 would travel as an int where a 64-bit count is
// read. Addresses are text in row 2 but integers in rows 5 and 6. IPv6 addresses come back in
// upper case, so 2001:db8::a is expected as [2001:DB8::A].
const LayoutCase kLayouts[] = {
    LAYOUT_CASE("1 with its tail", 0x4424360c, ZR_TRAFFIC_FAMILY_IPV6, "SESSION: [2001:DB8::1]:53000(inside)->",
                "2001:db8::1", "2001:db8::2", 53000, 53, 17, "inside", 1, 5u, 2, 4, 0xdeadbeefu),
    LAYOUT_CASE("2", 0x44243618, ZR_TRAFFIC_FAMILY_IPV4, "SESSION: 10.0.0.1:5000(lbl)->10.0.0.2:69()", 31u, 3, 17,
                1, 8u, 3, "10.0.0.1", 5000, "10.0.0.2", 69, 1, 2, 3, 4, "vr1", "lbl", 1u, 2u, kBigBytes,
                uint64_t{400}, kStart, kClose, "fin"),
    LAYOUT_CASE("3, ZTNA long lifetime", 0x4424365a, ZR_TRAFFIC_FAMILY_IPV6,
                "LONG LIFETIME SESSION: [2001:DB8::1]:1234(in)->[2001:DB8::2]:80(out)", 9u, "2001:db8::1", 1234,
                "in", "2001:db8::2", 80, "out", 1, 6, 1, 44u, 7, 0, 0, 0, 0, "vr0", 3u, 4u, uint64_t{500},
                kBigBytes, "z1", "z2", kStart, kClose, "tcp fin", 2, "r1"),
    LAYOUT_CASE("4 with the destination host", 0x44243634, ZR_TRAFFIC_FAMILY_IPV6,
                "SESSION: [FE80::1]:22(a)->[FE80::2]:2222(b)", "fe80::1", 22, "a", "fe80::2", 2222, "b", 6, 1, 3u,
                1, "vr", "zs", "zd", 0, "rule", 8, "www.example.com"),
    LAYOUT_CASE("5, long lifetime", 0x4424363d, ZR_TRAFFIC_FAMILY_IPV4,
                "LONG LIFETIME SESSION: 192.168.1.1:40000(lan)->10.0.0.2:443(wan)", 77u, 0xC0A80101u, "radius1",
                "alice", "pc-7", "001c-54ab-cdef", 40000, "lan", 0x0A000002u, 443, "wan", 2, 6, 1, 12u, 3, 91, 92,
                93, 94, "trust-vr", 10u, 20u, kBigBytes, uint64_t{3000}, "trust", "untrust", kStart, kClose,
                "aged out", 0, "allow-web"),
    LAYOUT_CASE("6 with the destination host", 0x44243640, ZR_TRAFFIC_FAMILY_IPV4,
                "SESSION: 10.0.0.1:1000(l1)->10.0.0.2:80(l2)", 0x0A000001u, "srv", "bob", "pc-9", "mac-9", 1000,
                "l1", 0x0A000002u, 80, "l2", 6, 1, 7u, 4, "vr", "zs", "zd", 0, "rule", 1, "example.org"),
    LAYOUT_CASE("7, ACL profile", 0x44243646, ZR_TRAFFIC_FAMILY_IPV6,
                "SESSION: [2001:DB8::A]:1111->[2001:DB8::B]:2222, Protocol TCP, acl-profile prof1", "2001:db8::a",
                "2001:db8::b", 1111, 2222, 6, 1, "prof1", 3, 9),
};
#undef LAYOUT_CASE
#pragma GCC diagnostic pop

// For each row, format composes the expected record and text, then send passes the same arguments
// through zr_syslog and the reader takes back one record. The two must agree. Log id, family,
// subtype and the start of the text are also checked against fixed values, so a mistake shared by
// both routes can still show.
TEST(SessionSend, EveryLayoutArrivesAsTheCallbackComposesIt)
{
    zr::test::use_utc();
    zr_syslog_set_icmp_type(0);
    SendEnv env;
    std::vector<char> direct(ZR_LOG_TEXT_SIZE);
    for (const auto &c : kLayouts) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout);
        uint32_t private_len = 0;
        const int n = c.format(direct.data(), ZR_LOG_TEXT_SIZE, &private_len);
        // A result of kRecord or less would mean that no text follows the record, and the string
        // built below needs one.
        ASSERT_GT(n, kRecord);
        TrafficRecord want;
        std::memcpy(&want, direct.data(), sizeof want);
        const std::string text(direct.data() + kRecord);
        ASSERT_EQ(text.rfind(c.text_start, 0), 0u) << text;
        ASSERT_EQ(text.back(), '\n');

        const int rc = c.send();
        auto got = env.reader->next();
        ASSERT_TRUE(got) << env.reader->error();
        EXPECT_EQ(rc, static_cast<int>(got->wire_len));
        EXPECT_EQ(got->hdr.log_id, c.log_id);
        EXPECT_EQ(got->hdr.format_type, 0u);
        EXPECT_EQ(got->hdr.private_len, static_cast<uint32_t>(kRecord));
        EXPECT_EQ(got->hdr.text_len, static_cast<uint32_t>(kRecord + text.size() + 1));
        ASSERT_EQ(got->priv.size(), static_cast<size_t>(kRecord));
        TrafficRecord r;
        std::memcpy(&r, got->priv.data(), sizeof r);
        zr::test::expect_same_record(r, want);
        EXPECT_EQ(r.src_family, c.family);
        EXPECT_EQ(r.dst_family, c.family);
        EXPECT_EQ(r.subtype, 1);
        EXPECT_EQ(got->text, text);
    }
}

// Subtype 4 has no session text, so the send must fail, count one drop and write nothing. The
// counter is compared with its value just before the send, since earlier tests may have raised it.
TEST(SessionSend, RecordWithoutSessionTextIsDropped)
{
    SendEnv env;
    const uint64_t drops = zr::test::total_drops();
    EXPECT_EQ(send_ipv4_start(0x4424363e, 4), -1);
    EXPECT_EQ(zr::test::total_drops(), drops + 1);
    EXPECT_EQ(env.reader->pending(), 0u);
}

}  // namespace
