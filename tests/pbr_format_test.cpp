// PBR format callback: both argument lists into the PBR view, the text rendered
// from the record, the size limits, the log daemon's generator and a PBR log
// sent through the log FIFO.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/send_env.hpp"
#include "support/session_records.hpp"
#include "support/stored_record.hpp"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using zr::TrafficRecord;
using zr::test::set_ipv4;
using zr::test::set_text;

constexpr int kArea = ZR_LOG_TEXT_SIZE;
constexpr int kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;

// Taking the arguments by value lets string literals decay to pointers, so the callback finds the
// same kinds of variadic arguments as in a real log call. The format string says "ignored" because
// the callback picks the argument layout from the log id.
template <typename... Args>
int format_pbr(uint32_t log_id, char *buf, int size, uint32_t *private_len, Args... args)
{
    return zr::test::call_format(zr_syslog_traffic_pbr_log_format, log_id, buf, size, private_len, "ignored", args...);
}

// The routing daemon's IPv4 arguments, with the subtype and action given.
#define ZR_PBR_IPV4_ARGS(subtype, action)                                                                    \
    0x0a010101u, "s", "u", "h", 0x0a020202u, 1000, 80, 6, subtype, 1, "ethernet0/1", "trust-vr", "p1", 3,     \
        "ethernet0/2", 0x0a090909u, action
// Shorter than the IPv4 list: it has no server, user or host, and the next hop is a string where
// the IPv4 list has a word. The subtype is fixed at 11, the one that gives a text.
#define ZR_PBR_IPV6_ARGS(action)                                                                              \
    "2001:db8::a", "2001:db8::b", 1000, 80, 17, 11, 4, "ethernet0/1", "trust-vr", "p6", 7, "ethernet0/2",     \
        "fe80::1", action

// The list passes the server "s" before the user "u", but the text prints user@server, hence u@s.
// Protocol 6 reads as TCP, application 1 as HTTP and action 0 as a session create.
const std::string kIpv4Text =
    "PBR: 10.1.1.1:1000->10.2.2.2:80(TCP), app HTTP, in-interface ethernet0/1, vr trust-vr, pbr-policy p1, pbr id "
    "3, out-interface ethernet0/2, nexthop 10.9.9.9, user u@s, host h, pbr session create\n";
// With no user, server or host in the list, these fields fall back to "-@-" and "-". Protocol 17
// reads as UDP, application 4 as DNS and action 1 as a rematch, and IPv6 digits are printed in
// capitals.
const std::string kIpv6Text =
    "PBR: [2001:DB8::A]:1000->[2001:DB8::B]:80(UDP), app DNS, in-interface ethernet0/1, vr trust-vr, pbr-policy "
    "p6, pbr id 7, out-interface ethernet0/2, nexthop FE80::1, user -@-, host -, pbr session rematch\n";

// The buffer, private_len and the text() and record() readers come from TrafficArea; the tests
// pass the first two to format_pbr and then read the result back through the others.
class PbrFormat : public testing::Test, protected zr::test::TrafficArea {
protected:
    void SetUp() override { zr_syslog_set_icmp_type(0); }
};

TEST_F(PbrFormat, Ipv4ListIntoTheRecordAndItsText)
{
    for (uint32_t id : {0x44243629u, 0x4424362au}) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        const int rc = format_pbr(id, buf.data(), kArea, &private_len, ZR_PBR_IPV4_ARGS(11, 0));
        // The return value counts record and text together, while private_len below covers the
        // record alone.
        EXPECT_EQ(rc, kRecord + static_cast<int>(kIpv4Text.size()));
        EXPECT_EQ(private_len, static_cast<uint32_t>(kRecord));
        EXPECT_EQ(text(), kIpv4Text);

        // The expectation starts from an all-zero record, so members not set here, such as
        // pbr_action and icmp_type, are checked to be zero as well.
        TrafficRecord want = zr::test::zero_record();
        want.src_family = want.dst_family = ZR_TRAFFIC_FAMILY_IPV4;
        set_ipv4(want.src_addr, 0x0a010101u);
        set_ipv4(want.dst_addr, 0x0a020202u);
        want.src_port = 1000;
        want.dst_port = 80;
        want.protocol = 6;
        want.subtype = 11;
        set_text(want.a3server, "s");
        set_text(want.a3user, "u");
        set_text(want.host, "h");
        auto &p = want.pbr;
        p.app_type = 1;
        set_text(p.in_interface, "ethernet0/1");
        set_text(p.vr_name, "trust-vr");
        set_text(p.pbr_policy, "p1");
        p.pbr_id = 3;
        set_text(p.out_interface, "ethernet0/2");
        // The next hop carries a family of its own, apart from the source and destination
        // families.
        p.nexthop_family = ZR_TRAFFIC_FAMILY_IPV4;
        set_ipv4(p.nexthop_addr, 0x0a090909u);
        zr::test::expect_same_record(record(), want);
    }
}

TEST_F(PbrFormat, Ipv6ListIntoTheRecordAndItsText)
{
    for (uint32_t id : {0x4424362bu, 0x4424362cu}) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        ASSERT_EQ(format_pbr(id, buf.data(), kArea, &private_len, ZR_PBR_IPV6_ARGS(1)),
                  kRecord + static_cast<int>(kIpv6Text.size()));
        EXPECT_EQ(text(), kIpv6Text);
        const TrafficRecord r = record();
        EXPECT_EQ(r.src_family, ZR_TRAFFIC_FAMILY_IPV6);
        EXPECT_EQ(r.dst_family, ZR_TRAFFIC_FAMILY_IPV6);
        EXPECT_EQ(r.pbr.nexthop_family, ZR_TRAFFIC_FAMILY_IPV6);
        uint8_t nexthop[16];
        // inet_pton gives the 16 bytes in network order, the form in which the record must hold an
        // IPv6 next hop.
        ASSERT_EQ(inet_pton(AF_INET6, "fe80::1", nexthop), 1);
        EXPECT_EQ(std::memcmp(r.pbr.nexthop_addr, nexthop, 16), 0);
        EXPECT_EQ(r.pbr.pbr_action, 1);
        EXPECT_EQ(r.pbr.app_type, 4);
        EXPECT_STREQ(r.a3user, "");
    }
}

TEST_F(PbrFormat, ActionTexts)
{
    // An action other than 0 or 1 adds no words, but the separator before it and the newline stay,
    // so action 2 ends in "host h, " and a line break.
    const std::pair<int, const char *> actions[] = {
        {0, "host h, pbr session create\n"}, {1, "host h, pbr session rematch\n"}, {2, "host h, \n"}};
    for (const auto &[action, end] : actions) {
        ASSERT_GT(format_pbr(0x44243629, buf.data(), kArea, &private_len, ZR_PBR_IPV4_ARGS(11, action)), kRecord);
        const std::string t = text();
        EXPECT_EQ(t.substr(t.size() - std::strlen(end)), end) << action;
    }
}

TEST_F(PbrFormat, OtherSubtypeGivesNoTextAndSizeLimits)
{
    // Subtype 0 is not an error: the record is still written and counted, and only the text is
    // empty.
    EXPECT_EQ(format_pbr(0x44243629, buf.data(), kArea, &private_len, ZR_PBR_IPV4_ARGS(0, 0)), kRecord);
    EXPECT_EQ(text(), "");

    // The 7 is a marker. An area with room for just the record is refused with -1, and the marker
    // shows that private_len is left untouched on that path.
    private_len = 7;
    EXPECT_EQ(format_pbr(0x44243629, buf.data(), kRecord, &private_len, ZR_PBR_IPV4_ARGS(11, 0)), -1);
    EXPECT_EQ(private_len, 7u);
    // Room for no character, then for 49: the text is cut to the room, never past 511.
    EXPECT_EQ(format_pbr(0x44243629, buf.data(), kRecord + 1, &private_len, ZR_PBR_IPV4_ARGS(11, 0)), kRecord);
    // One of the 50 bytes behind the record goes to the terminating zero, which leaves 49
    // characters.
    EXPECT_EQ(format_pbr(0x44243629, buf.data(), kRecord + 50, &private_len, ZR_PBR_IPV4_ARGS(11, 0)), kRecord + 49);
    EXPECT_EQ(text(), kIpv4Text.substr(0, 49));
}

TEST_F(PbrFormat, LongNamesAreCutToTheirMembersAndTheTextToItsCapacity)
{
    const std::string name(40, 'n');
    ASSERT_GT(format_pbr(0x44243629, buf.data(), kArea, &private_len, 0x0a010101u, name.c_str(), name.c_str(),
                         name.c_str(), 0x0a020202u, 1000, 80, 6, 11, 1, name.c_str(), name.c_str(), name.c_str(), 3,
                         name.c_str(), 0x0a090909u, 0),
              kRecord);
    const TrafficRecord r = record();
    // One byte of a member is kept for the terminator, so 40 characters shrink to 31 in the
    // interface name and to 15 in the host.
    EXPECT_EQ(std::string(r.pbr.in_interface), std::string(31, 'n'));
    EXPECT_EQ(std::string(r.host), std::string(15, 'n'));
    EXPECT_LE(text().size(), 511u);

    // The generator cuts a text to its buffer.
    char out[32];
    // The return is the number of characters written, not the full length that snprintf would
    // report.
    EXPECT_EQ(logd_traffic_pbr_get_log_msg_str(&r, out, sizeof out), 31);
    EXPECT_EQ(std::string(out), "PBR: 10.1.1.1:1000->10.2.2.2:80");
}

TEST(PbrGenerator, StoredRecordsByTheDispatcher)
{
    TrafficRecord r = zr::test::zero_record();
    r.src_family = r.dst_family = r.pbr.nexthop_family = ZR_TRAFFIC_FAMILY_IPV4;
    set_ipv4(r.src_addr, 0xc0a80001u);
    set_ipv4(r.dst_addr, 0xc0a80002u);
    // An ICMP record with its ports left at 0: the text still prints ":0" after both addresses.
    // The type 8 comes from the record, as the separately set type is 0 when the text is made.
    r.protocol = 1;
    r.icmp_type = 8;
    r.subtype = 11;
    char out[512];
    zr_syslog_set_icmp_type(0);
    const std::string want = "PBR: 192.168.0.1:0->192.168.0.2:0(ICMP: ECHO_REQUEST), app UNKNOWN, in-interface , vr "
                             ", pbr-policy , pbr id 0, out-interface , nexthop 0.0.0.0, user -@-, host -, pbr session "
                             "create\n";
    EXPECT_EQ(get_traffic_log_msg_str(0x44243629, &r, out, sizeof out), static_cast<int>(want.size()));
    EXPECT_EQ(out, want);

    // A foreign subtype yields 0 and an empty string, whereas a zero size or a null record yields
    // -1.
    r.subtype = 3;  // a NAT record to the PBR generator
    EXPECT_EQ(logd_traffic_pbr_get_log_msg_str(&r, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(logd_traffic_pbr_get_log_msg_str(&r, out, 0), -1);
    // The capture spans only the null call, so the expected message must be all that this call
    // prints.
    CaptureStderr();
    EXPECT_EQ(logd_traffic_pbr_get_log_msg_str(nullptr, out, sizeof out), -1);
    EXPECT_EQ(GetCapturedStderr(), "LOGD: invalid traffic log header pointer\n");
}

TEST(PbrSend, LogArrivesWithItsRecordAndText)
{
    zr::test::SendEnv env;
    zr_syslog_set_icmp_type(0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    // The format has no placeholders, which works because the callback takes the arguments by its
    // own layout; the warning about extra arguments is silenced for this line only.
    const int rc = zr_syslog(0x4424362b, "pbr", ZR_PBR_IPV6_ARGS(1));
#pragma GCC diagnostic pop
    auto got = env.reader->next();
    ASSERT_TRUE(got) << env.reader->error();
    EXPECT_EQ(rc, static_cast<int>(got->wire_len));
    ASSERT_EQ(got->hdr.private_len, static_cast<uint32_t>(kRecord));
    EXPECT_EQ(got->text, kIpv6Text);
    TrafficRecord r;
    std::memcpy(&r, got->priv.data(), sizeof r);
    EXPECT_EQ(r.subtype, 11);
    EXPECT_STREQ(r.pbr.pbr_policy, "p6");

    // A subtype other than 11 leaves no text: the log is dropped.
    const uint64_t drops = zr::test::total_drops();
    EXPECT_EQ(zr_syslog(0x44243629, "%u %s %s %s %u %d %d %d %d %d %s %s %s %d %s %u %d", ZR_PBR_IPV4_ARGS(0, 0)), -1);
    EXPECT_EQ(zr::test::total_drops(), drops + 1);
    EXPECT_EQ(env.reader->pending(), 0u);
}

}  // namespace
