// Session format callback: every argument layout into the record, the texts
// rendered from the record, the size limits, and the log daemon's generators.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/session_records.hpp"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using zr::test::expect_same_record;
using zr::test::format_session;
using zr::test::set_ipv4;
using zr::test::set_text;
using zr::TrafficRecord;

// The record and the text behind it share this one area, so the room for text is the area less
// `kRecord`.
constexpr int kArea = ZR_LOG_TEXT_SIZE;
constexpr int kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;
constexpr int64_t kStart = 1700000000;  // 2023-11-14 22:13:20 UTC
constexpr int64_t kClose = kStart + 3600;
// Cut to 32 bits it would become 705032704, so a narrow read or a narrow print conversion changes
// the expected text.
constexpr uint64_t kBigBytes = 5000000000ull;  // needs all 64 bits

// ASSERT_EQ needs a void function and on failure returns from this helper alone; the calling test
// runs on with the address unset. The 16 bytes are in network order, unlike the IPv4 members.
void ipv6(uint8_t (&addr)[16], const char *text) { ASSERT_EQ(inet_pton(AF_INET6, text, addr), 1); }

// One buffer, length and set of readers for the callback tests. A test calls `format_session` on
// `buf`, then checks the front of it through `record()` and the rest through `text()`. GoogleTest
// makes a new object per test, but calls inside one test write over the same `buf`, so values of
// the previous call are still there when the next one starts.
class SessionFormat : public testing::Test {
protected:
    // The texts print local time, and the expected strings hold UTC dates. The generator tests
    // further down belong to another suite and do not get this setup.
    static void SetUpTestSuite() { zr::test::use_utc(); }
    // The ICMP type is thread state that outlives a test. Without the reset, a value of 8 set by
    // one test would show up in the records of the next.
    void SetUp() override { zr_syslog_set_icmp_type(0); }

    // Copies the bytes out, since a char buffer may not be aligned for the struct. The copy is a
    // snapshot: it keeps its values when a later call writes over `buf`.
    TrafficRecord record() const {
        TrafficRecord r;
        std::memcpy(&r, buf.data(), sizeof r);
        return r;
    }
    // Reads up to the first NUL, so the callback must terminate its text even when it is empty;
    // the filler holds no NUL of its own.
    std::string text() const { return std::string(buf.data() + kRecord); }

    // Filled with 'x' so that a byte the callback should have cleared or terminated does not pass
    // for zero by luck.
    std::vector<char> buf = std::vector<char>(kArea, 'x');
    uint32_t private_len = 0;
};

// Layout 5: IPv4 values, the user, counters, zones and times.
TEST_F(SessionFormat, Layout5IntoRecordAndLongLifetimeEndText)
{
    // Variadic arguments are not converted to what the reader expects, so each must be passed in
    // the right width: 3000 is written as a `uint64_t`, and the times are 64-bit constants. The
    // values 91 to 94 are distinct markers for arguments that appear neither in the expected
    // record nor in the text.
    const int rc = format_session(0x4424363d, buf.data(), kArea, &private_len, 77u, 0xC0A80101u, "radius1",
                                  "alice", "pc-7", "00:1c:54:ab:cd:ef", 40000, "lan", 0x0A000002u, 443, "wan", 2, 6,
                                  1, 12u, 7, 91, 92, 93, 94, "trust-vr", 10u, 20u, kBigBytes, uint64_t{3000},
                                  "trust", "untrust", kStart, kClose, "aged out", 0, "allow-web");

    // Starting from zeros makes the comparison strict both ways: a member not set below is
    // expected to be zero, not ignored.
    TrafficRecord want = zr::test::zero_record();
    // 2 is AF_INET and 10, used by the IPv6 layouts, is AF_INET6 as Linux numbers them.
    want.src_family = want.dst_family = 2;
    set_ipv4(want.src_addr, 0xC0A80101u);
    set_ipv4(want.dst_addr, 0x0A000002u);
    want.src_port = 40000;
    want.dst_port = 443;
    want.protocol = 6;
    want.subtype = 1;
    auto &s = want.session;
    s.aux_id = 77;
    s.policy_id = 12;
    s.action = 7;
    // The protocol name in the text comes from this number: 2 gives HTTPS here, and the other
    // layouts show 1 as HTTP and 3 as FTP.
    s.app_id = 2;
    set_text(want.a3server, "radius1");
    set_text(want.a3user, "alice");
    set_text(want.host, "pc-7");
    set_text(s.mac, "00:1c:54:ab:cd:");  // 17 characters cut to the member's 15
    set_text(s.src_label, "lan");
    set_text(s.dst_label, "wan");
    set_text(s.vr_name, "trust-vr");
    s.tx_packets = 10;
    s.rx_packets = 20;
    s.tx_bytes = kBigBytes;
    s.rx_bytes = 3000;
    set_text(s.src_zone, "trust");
    set_text(s.dst_zone, "untrust");
    s.start_time = kStart;
    s.close_time = kClose;
    set_text(s.end_detail, "aged out");
    set_text(s.rule_name, "allow-web");
    expect_same_record(record(), want);

    // The MAC appears in its cut form, which shows that the text is rendered from the record and
    // not from the arguments. Action 7 gives the closing phrase "long lifetime session end".
    const std::string expected =
        "LONG LIFETIME SESSION: 192.168.1.1:40000(lan)->10.0.0.2:443(wan), APP/Protocol HTTPS/TCP, vr trust-vr, "
        "policy 12, user alice@radius1, host pc-7, mac 00:1c:54:ab:cd:, send packets 10, send bytes 5000000000, "
        "receive packets 20, receive bytes 3000, zone from trust to untrust, start time 2023-11-14 22:13:20, "
        "close time 2023-11-14 23:13:20, long lifetime session end, aged out\n";
    EXPECT_EQ(private_len, static_cast<uint32_t>(kRecord));
    EXPECT_EQ(text(), expected);
    // The result counts the record and the text but not the terminating NUL.
    EXPECT_EQ(rc, kRecord + static_cast<int>(expected.size()));
}

// Layout 1, with the application and auxiliary value only for 0x4424360c.
TEST_F(SessionFormat, Layout1ReadsItsTailOnlyForItsOneId)
{
    // Must be set before the call: the callback takes the thread's type into the record, and the
    // text then names it ECHO_REQUEST.
    zr_syslog_set_icmp_type(8);
    // The order matters. The first id leaves 4 and 0xdeadbeef in `buf`, so the second one matches
    // its expected record only if the callback clears the old values.
    for (uint32_t id : {0x4424360cu, 0x4424360bu}) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        // Both ids get the same arguments. The last two are surplus for 0x4424360b, which is
        // allowed in a variadic call as long as they are not read.
        format_session(id, buf.data(), kArea, &private_len, "2001:db8::1", "2001:db8::2", 53000, 53, 1, "inside",
                       1, 5u, 2, 4, 0xdeadbeefu);
        TrafficRecord want = zr::test::zero_record();
        want.src_family = want.dst_family = 10;
        ipv6(want.src_addr, "2001:db8::1");
        ipv6(want.dst_addr, "2001:db8::2");
        want.src_port = 53000;
        want.dst_port = 53;
        want.protocol = 1;
        want.icmp_type = 8;
        want.subtype = 1;
        set_text(want.session.src_label, "inside");
        want.session.policy_id = 5;
        want.session.action = 2;
        if (id == 0x4424360c) {
            want.session.app_id = 4;
            want.session.aux_value = 0xdeadbeef;
        }
        expect_same_record(record(), want);
        // The text is the same for both ids, because a session start prints neither the
        // application nor the auxiliary value. Empty labels and zones keep their punctuation,
        // hence "53()" and "from  to ,".
        EXPECT_EQ(text(), "SESSION: [2001:DB8::1]:53000(inside)->[2001:DB8::2]:53(), Protocol ICMP: ECHO_REQUEST, "
                          "vr , policy 5, zone from  to , session start\n");
    }
}

// Layout 2: the family of both addresses comes from the source text alone.
TEST_F(SessionFormat, Layout2DecidesBothFamiliesFromTheSourceText)
{
    struct Case {
        const char *src, *dst;
        uint8_t family;
        const char *src_text, *dst_text;
    } cases[] = {
        {"10.0.0.1", "2001:db8::2", 2, "10.0.0.1", "0.0.0.0"},
        {"2001:db8::1", "10.0.0.2", 10, "[2001:DB8::1]", "[::]"},
        {"::ffff:10.0.0.1", "10.0.0.2", 2, "0.0.0.0", "10.0.0.2"},  // has a '.', so read as IPv4
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.src);
        // 1, 2, 3 and 4 after the destination port are passed only to be stepped over; the next
        // value that is checked is the virtual router name "vr1".
        format_session(0x44243618, buf.data(), kArea, &private_len, 31u, 3, 17, 1, 8u, 3, c.src, 5000, c.dst, 69, 1,
                       2, 3, 4, "vr1", "lbl", 1u, 2u, uint64_t{300}, uint64_t{400}, kStart, kClose, "fin");
        const TrafficRecord r = record();
        EXPECT_EQ(r.src_family, c.family);
        EXPECT_EQ(r.dst_family, c.family);
        EXPECT_EQ(r.session.aux_id, 31u);
        EXPECT_EQ(r.session.app_id, 3);
        EXPECT_EQ(r.src_port, 5000);
        EXPECT_EQ(r.dst_port, 69);
        EXPECT_STREQ(r.session.vr_name, "vr1");
        EXPECT_STREQ(r.session.src_label, "lbl");
        EXPECT_EQ(r.session.tx_packets, 1u);
        EXPECT_EQ(r.session.rx_packets, 2u);
        EXPECT_EQ(r.session.tx_bytes, 300u);
        EXPECT_EQ(r.session.rx_bytes, 400u);
        EXPECT_EQ(r.session.close_time, kClose);
        EXPECT_STREQ(r.session.end_detail, "fin");
        // The user clause depends on the family. This layout carries no user values, so user,
        // server and host print as "-", while an empty MAC prints as nothing.
        const std::string user = c.family == 2 ? "user -@-, host -, mac , " : "";
        // Port 69 with the name FTP shows that the name follows application 3 and not the port.
        EXPECT_EQ(text(), std::string("SESSION: ") + c.src_text + ":5000(lbl)->" + c.dst_text +
                              ":69(), APP/Protocol FTP/UDP, vr vr1, policy 8, " + user +
                              "send packets 1, send bytes 300, receive packets 2, receive bytes 400, zone from  to "
                              ", start time 2023-11-14 22:13:20, close time 2023-11-14 23:13:20, session end, fin\n");
    }
    uint32_t v;
    format_session(0x44243618, buf.data(), kArea, &private_len, 0u, 0, 6, 1, 0u, 3, "10.0.0.1", 1, "10.0.0.2", 2, 0,
                   0, 0, 0, "", "", 0u, 0u, uint64_t{0}, uint64_t{0}, kStart, kClose, "");
    // An IPv4 address fills the first four of the sixteen bytes as a host-order integer. Storing
    // the result of `inet_pton` unchanged would give 0x0200000A here on a little-endian machine.
    std::memcpy(&v, record().dst_addr, 4);
    EXPECT_EQ(v, 0x0A000002u);
}

// Layout 3: texts addresses with labels, zones, policy type and rule.
TEST_F(SessionFormat, Layout3EndTextsByActionAndId)
{
    // Everything but the id and the action is fixed, so differences between the texts below come
    // from these two.
    auto log = [&](uint32_t id, int action) {
        return format_session(id, buf.data(), kArea, &private_len, 9u, "192.168.1.1", 1234, "in", "10.1.1.1", 80,
                              "out", 1, 6, 1, 44u, action, 0, 0, 0, 0, "vr0", 3u, 4u, uint64_t{500}, uint64_t{600},
                              "z1", "z2", kStart, kClose, "tcp fin", 0, "r1");
    };
    log(0x44243633, 3);
    // Taken before the later `log` calls write over the buffer.
    const TrafficRecord r = record();
    EXPECT_EQ(r.src_family, 2);
    EXPECT_STREQ(r.session.dst_label, "out");
    EXPECT_STREQ(r.session.src_zone, "z1");
    EXPECT_STREQ(r.session.dst_zone, "z2");
    EXPECT_STREQ(r.session.rule_name, "r1");
    EXPECT_EQ(r.session.start_time, kStart);
    // The part common to the end texts. It stops before the closing phrase, so each check below
    // spells out just the prefix and that phrase.
    const std::string tail =
        "(out), APP/Protocol HTTP/TCP, vr vr0, policy 44, send packets 3, send bytes 500, receive packets 4, "
        "receive bytes 600, zone from z1 to z2, start time 2023-11-14 22:13:20, close time 2023-11-14 23:13:20, ";
    // 0x44243633 is long-lifetime and never has the user clause.
    EXPECT_EQ(text(), "LONG LIFETIME SESSION: 192.168.1.1:1234(in)->10.1.1.1:80" + tail + "session end, tcp fin\n");
    // The same id with another action changes the closing phrase and keeps the prefix.
    log(0x44243633, 7);
    EXPECT_EQ(text(), "LONG LIFETIME SESSION: 192.168.1.1:1234(in)->10.1.1.1:80" + tail +
                          "long lifetime session end, tcp fin\n");
    // The same action with another id loses the "LONG LIFETIME" prefix: the prefix follows the id,
    // the closing phrase follows the action.
    log(0x44243637, 3);
    EXPECT_EQ(text(), "SESSION: 192.168.1.1:1234(in)->10.1.1.1:80" + tail + "session end, tcp fin\n");
    // Action 2 takes the start text, which has no application, counters or times, and has the
    // plain prefix even for this long-lifetime id.
    log(0x44243633, 2);
    EXPECT_EQ(text(), "SESSION: 192.168.1.1:1234(in)->10.1.1.1:80(out), Protocol TCP, vr vr0, policy 44, "
                      "zone from z1 to z2, session start\n");
}

// Layout 4: IPv6 with zones; the destination host only for 0x44243634 and 0x44243636.
TEST_F(SessionFormat, Layout4AndItsDestinationHostTail)
{
    for (uint32_t id : {0x44243634u, 0x44243636u, 0x44243635u, 0x4424365cu}) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        format_session(id, buf.data(), kArea, &private_len, "fe80::1", 22, "a", "fe80::2", 2222, "b", 6, 1, 3u, 1,
                       "vr", "zs", "zd", 0, "rule", 8, "www.example.com");
        TrafficRecord want = zr::test::zero_record();
        want.src_family = want.dst_family = 10;
        ipv6(want.src_addr, "fe80::1");
        ipv6(want.dst_addr, "fe80::2");
        want.src_port = 22;
        want.dst_port = 2222;
        want.protocol = 6;
        want.subtype = 1;
        auto &s = want.session;
        set_text(s.src_label, "a");
        set_text(s.dst_label, "b");
        s.policy_id = 3;
        s.action = 1;
        set_text(s.vr_name, "vr");
        set_text(s.src_zone, "zs");
        set_text(s.dst_zone, "zd");
        set_text(s.rule_name, "rule");
        s.app_id = 8;
        if (id == 0x44243634 || id == 0x44243636) set_text(s.dst_host, "www.example.com");
        expect_same_record(record(), want);
        // The rule name, the application and the destination host are stored but do not appear in
        // this text, so it is the same for the four ids.
        EXPECT_EQ(text(), "SESSION: [FE80::1]:22(a)->[FE80::2]:2222(b), Protocol TCP, vr vr, policy 3, zone from zs "
                          "to zd, policy deny\n");
    }
}

// Layout 6: IPv4 with the user; empty user members print "-"; policy type 2 picks the ZTNA text.
TEST_F(SessionFormat, Layout6UserClauseAndTextChoiceByPolicyType)
{
    // The four empty strings are server, user, host and MAC, in that order.
    auto log = [&](uint32_t id, int action, int policy_type) {
        format_session(id, buf.data(), kArea, &private_len, 0x0A000001u, "", "", "", "", 1000, "l1", 0x0A000002u, 80,
                       "l2", 6, 1, 7u, action, "vr", "zs", "zd", policy_type, "ztna-rule", 1, "example.org");
    };
    log(0x44243640, 4, 0);
    EXPECT_STREQ(record().session.dst_host, "example.org");
    EXPECT_EQ(text(), "SESSION: 10.0.0.1:1000(l1)->10.0.0.2:80(l2), Protocol TCP, vr vr, policy 7, user -@-, host -, "
                      "mac , zone from zs to zd, policy default(permit)\n");
    // The policy type alone changes the wording: "policy 7" becomes "policy type 2, policy
    // ztna-rule(7)", the rule name with the id in brackets.
    log(0x44243640, 4, 2);
    EXPECT_EQ(record().session.policy_type, 2);
    EXPECT_EQ(text(), "SESSION: 10.0.0.1:1000(l1)->10.0.0.2:80(l2), Protocol TCP, vr vr, policy type 2, policy "
                      "ztna-rule(7), user -@-, host -, mac , zone from zs to zd, policy default(permit)\n");
    log(0x4424365b, 5, 0);  // a ZTNA id with policy type 0 takes the standard text
    // The host argument was passed, but this id does not read it, and the value from the calls
    // before has been cleared.
    EXPECT_STREQ(record().session.dst_host, "");
    EXPECT_EQ(text(), "SESSION: 10.0.0.1:1000(l1)->10.0.0.2:80(l2), Protocol TCP, vr vr, policy 7, user -@-, host -, "
                      "mac , zone from zs to zd, policy default(deny)\n");
}

// Actions 0, 6 and 10 have no phrase of their own and fall back to "policy default". Actions 3 and
// 7 are covered by the end texts, 8 and 9 by the ACL test.
TEST_F(SessionFormat, ActionTexts)
{
    const std::pair<int, const char *> cases[] = {{0, "policy default"}, {6, "policy default"}, {10, "policy default"},
                                                  {1, "policy deny"},    {2, "session start"},  {4, "policy default(permit)"},
                                                  {5, "policy default(deny)"}};
    for (const auto &[action, name] : cases) {
        format_session(0x4424363e, buf.data(), kArea, &private_len, 1u, "", "", "", "", 1, "", 2u, 2, "", 17, 1, 1u,
                       action, "", "", "", 0, "", 0, "");  // the layout ends with dst_host
        // Takes what follows the last ", ", which works because none of these phrases contains a
        // comma.
        EXPECT_EQ(text().substr(text().rfind(", ") + 2), std::string(name) + "\n") << action;
    }
}

// Layout 7 and the ACL text; actions 8 and 9 of every layout take it.
TEST_F(SessionFormat, AclProfileLayoutAndText)
{
    zr_syslog_set_icmp_type(8);
    // The ICMP type is 8 at this point, so a reader that copied it into the record would fail the
    // comparison below. The last three arguments are profile, sequence and action.
    format_session(0x44243646, buf.data(), kArea, &private_len, "2001:db8::a", "2001:db8::b", 1111, 2222, 6, 1,
                   "prof1", 3, 9);
    TrafficRecord want = zr::test::zero_record();
    want.src_family = want.dst_family = 10;
    ipv6(want.src_addr, "2001:db8::a");
    ipv6(want.dst_addr, "2001:db8::b");
    want.src_port = 1111;
    want.dst_port = 2222;
    want.protocol = 6;
    want.subtype = 1;  // icmp_type stays 0 in this layout
    set_text(want.session.acl_profile, "prof1");
    want.session.acl_sequence = 3;
    want.session.action = 9;
    expect_same_record(record(), want);
    EXPECT_EQ(text(), "SESSION: [2001:DB8::A]:1111->[2001:DB8::B]:2222, Protocol TCP, acl-profile prof1, sequence 3, "
                      "acl profile drop\n");

    // The exported reader fills the same members.
    TrafficRecord direct = zr::test::zero_record();
    // The reader takes a `va_list`, which only a variadic function can make; `dummy` is there
    // because `va_start` needs a named parameter to start from.
    auto fill = [&direct](int dummy, ...) {
        va_list ap;
        va_start(ap, dummy);
        zr_syslog_acl_profile_log_format(&direct, ap);
        va_end(ap);
    };
    fill(0, "2001:db8::a", "2001:db8::b", 1111, 2222, 6, 1, "prof1", 3, 9);
    // Both families and the addresses are set as well, so they are the work of the reader itself
    // and not of the callback around it.
    expect_same_record(direct, want);

    // The ZTNA text of an ACL verdict reads "policy default".
    format_session(0x4424363e, buf.data(), kArea, &private_len, 1u, "", "", "", "", 1, "", 2u, 2, "", 6, 1, 1u, 8,
                   "", "", "", 2, "", 0, "");
    // Policy type 2 selects the ZTNA wording, but action 8 still gives the ACL form: no labels,
    // and profile and sequence in place of router and zones.
    EXPECT_EQ(text(), "SESSION: 0.0.0.1:1->0.0.0.2:2, Protocol TCP, acl-profile , sequence 0, policy default\n");
}

TEST_F(SessionFormat, RecordIsZeroedAndNonSessionSubtypeGivesNoText)
{
    // Subtype 4 with action 2, which would print "session start" under subtype 1.
    format_session(0x4424363f, buf.data(), kArea, &private_len, 1u, "", "", "", "", 1, "", 2u, 2, "", 6, 4, 1u, 2,
                   "", "", "", 0, "", 0);
    EXPECT_EQ(record().subtype, 4);
    const TrafficRecord r = record();
    // Compares raw bytes 1074 to 1079, which held 'x' before the call, so zeros show that the
    // callback cleared them.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&r) + 1074, 6), std::string(6, '\0'));
    EXPECT_EQ(text(), "");
}

// The generator cuts its text to the capacity, so the callback sees a text that
// fits and prints no cut-text warning.
TEST_F(SessionFormat, SizeLimitsAndTheCapacityCut)
{
    // 12345 marks `private_len` so that a refused call can be seen to leave it alone. The
    // 255-character end detail makes the whole text longer than 512 bytes, so each capacity below
    // really cuts it. The temporary string lives until the full call expression ends.
    auto log = [&](int size) {
        private_len = 12345;
        return format_session(0x4424363d, buf.data(), size, &private_len, 0u, 1u, "s", "u", "h", "m", 1, "l", 2u, 2,
                              "l", 1, 6, 1, 1u, 3, 0, 0, 0, 0, "vr", 1u, 1u, uint64_t{1}, uint64_t{1}, "z", "z",
                              kStart, kClose, std::string(255, 'd').c_str(), 0, "r");
    };
    // With no byte left behind the record there is no room even for the NUL, so the call is
    // refused before it reports a private length.
    EXPECT_EQ(log(kRecord), -1);
    EXPECT_EQ(private_len, 12345u);  // untouched

    // Capacity 1: an empty text, which the send path drops.
    CaptureStdout();
    EXPECT_EQ(log(kRecord + 1), kRecord);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(private_len, static_cast<uint32_t>(kRecord));
    EXPECT_EQ(text(), "");

    // The text never takes more than 512 bytes, however large the buffer.
    for (int size : {kRecord + 300, kRecord + 512, kArea}) {
        SCOPED_TRACE(size);
        // The capacity includes the NUL. A size of `kRecord` + 300 gives 299 characters and a
        // result of `kRecord` + 299; the two larger sizes both give 511 characters.
        const size_t capacity = static_cast<size_t>(std::min(size - kRecord, 512));
        CaptureStdout();
        EXPECT_EQ(log(size), kRecord + static_cast<int>(capacity) - 1);
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(text().size(), capacity - 1);
        // `rfind` with position 0 is a starts-with test: the beginning survives and the tail is
        // what gets cut.
        EXPECT_EQ(text().rfind("LONG LIFETIME SESSION: 0.0.0.1:1(l)->0.0.0.2:2(l), ", 0), 0u);
    }
}

// ---- the log daemon's generators ----

TrafficRecord stored_session_record() {
    // A small ICMP session start between two IPv4 addresses. Tests change the subtype, action or
    // ICMP type they need; the rest stays zero and prints as empty or "-".
    TrafficRecord r = zr::test::zero_record();
    r.src_family = r.dst_family = 2;
    set_ipv4(r.src_addr, 0xC0A80101u);
    set_ipv4(r.dst_addr, 0xC0A80102u);
    r.src_port = 1;
    r.dst_port = 2;
    r.protocol = 1;
    r.icmp_type = 0;
    r.subtype = 1;
    r.session.action = 2;
    return r;
}

TEST(SessionGenerators, DispatcherBySubtype)
{
    char out[256];
    TrafficRecord r = stored_session_record();
    r.icmp_type = 8;
    // Differs from the record's 8 on purpose: a dispatcher using the thread's value would print
    // DST_UNREACH.
    zr_syslog_set_icmp_type(3);
    // The record's ICMP type names the protocol, whatever the thread had.
    const std::string session =
        "SESSION: 192.168.1.1:1()->192.168.1.2:2(), Protocol ICMP: ECHO_REQUEST, vr , policy 0, user -@-, host -, "
        "mac , zone from  to , session start\n";
    EXPECT_EQ(get_traffic_log_msg_str(0x4424363e, &r, out, sizeof out), static_cast<int>(session.size()));
    EXPECT_EQ(out, session);
    // A short buffer gives the length written, not the length needed as `snprintf` would: 20 bytes
    // hold 19 characters and the NUL.
    EXPECT_EQ(get_traffic_log_msg_str(0x4424363e, &r, out, 20), 19);
    EXPECT_EQ(std::string(out), session.substr(0, 19));

    // `out` still holds the cut text from above, so a subtype without text must also empty the
    // buffer, not just return 0.
    for (uint16_t subtype : {0, 2, 8, 12, 14}) {
        r.subtype = subtype;
        EXPECT_EQ(get_traffic_log_msg_str(0x4424363e, &r, out, sizeof out), 0) << subtype;
        EXPECT_STREQ(out, "");
    }
}

TEST(SessionGenerators, StoredTextSubtypeIsCopiedWithinTheBuffer)
{
    std::vector<char> stored(kRecord + 64, '\0');
    TrafficRecord r = stored_session_record();
    // For this subtype the text is not rendered from the members but copied from the bytes
    // directly behind the record.
    r.subtype = 13;
    std::memcpy(stored.data(), &r, sizeof r);
    std::strcpy(stored.data() + kRecord, "stored message text");
    const auto *rec = reinterpret_cast<const traffic_log_hdr *>(stored.data());
    char out[64];
    EXPECT_EQ(get_traffic_log_msg_str(0, rec, out, sizeof out), 19);
    EXPECT_STREQ(out, "stored message text");
    // Seven bytes take "stored" and the NUL, and again the result is the cut length.
    EXPECT_EQ(get_traffic_log_msg_str(0, rec, out, 7), 6);
    EXPECT_STREQ(out, "stored");
}

// A stored text without its NUL is read to the end of its text area, never past
// it into what lies behind, however large the caller's buffer.
TEST(SessionGenerators, UnterminatedStoredTextEndsWithItsTextArea)
{
    // The longest stored text possible: what the text area leaves after the record.
    constexpr size_t kBehind = ZR_LOG_TEXT_SIZE - static_cast<size_t>(kRecord);
    constexpr size_t kBeyond = 4096;  // more text-like bytes after the area, then a NUL
    std::vector<char> memory(ZR_LOG_TEXT_SIZE + kBeyond, 'x');
    memory.back() = '\0';
    TrafficRecord r = stored_session_record();
    r.subtype = 13;
    std::memcpy(memory.data(), &r, sizeof r);
    // Larger than the area and the bytes beyond it together, so the output size cannot hide an
    // overrun: a copy that ran on to the NUL would return `kBehind` + 4095.
    std::vector<char> out(2 * ZR_LOG_TEXT_SIZE);
    const auto *rec = reinterpret_cast<const traffic_log_hdr *>(memory.data());
    EXPECT_EQ(get_traffic_log_msg_str(0, rec, out.data(), static_cast<int>(out.size())), static_cast<int>(kBehind));
    EXPECT_EQ(std::strlen(out.data()), kBehind);
}

TEST(SessionGenerators, NullRecordAndSubtypeCheck)
{
    char out[128];
    CaptureStderr();
    // Each of the three entry points checks the pointer itself and prints its own line, hence
    // three equal lines below.
    EXPECT_EQ(get_traffic_log_msg_str(0x4424363e, nullptr, out, sizeof out), -1);
    EXPECT_EQ(logd_traffic_session_get_log_msg_str(0x4424363e, nullptr, out, sizeof out), -1);
    EXPECT_EQ(logd_ztna_traffic_session_get_log_msg_str(0x4424365b, nullptr, out, sizeof out), -1);
    EXPECT_EQ(GetCapturedStderr(), "LOGD: invalid traffic log header pointer\n"
                                       "LOGD: invalid traffic log header pointer\n"
                                       "LOGD: invalid traffic log header pointer\n");
    TrafficRecord r = stored_session_record();
    r.subtype = 3;
    EXPECT_EQ(logd_ztna_traffic_session_get_log_msg_str(0x4424365b, &r, out, sizeof out), 0);
    r.subtype = 1;
    // An ACL action under the ZTNA generator, which words the verdict as "policy default" although
    // the record's policy type is 0.
    r.session.action = 8;
    // The generators name ICMP by the thread's current type; the dispatcher sets it from the record.
    zr_syslog_set_icmp_type(3);
    EXPECT_GT(logd_ztna_traffic_session_get_log_msg_str(0x4424365b, &r, out, sizeof out), 0);
    EXPECT_STREQ(out, "SESSION: 192.168.1.1:1->192.168.1.2:2, Protocol ICMP: DST_UNREACH, acl-profile , sequence 0, "
                      "policy default\n");
}

TEST(SessionGenerators, EndTextOfTheEpochInLocalTime)
{
    // This suite has no fixture to set the zone, so the test sets it itself and also holds when
    // run alone or on a machine in another zone.
    zr::test::use_utc();
    TrafficRecord r = stored_session_record();
    // Action 3 selects the end text, the one that prints both times; they are zero in this record
    // and come out as the epoch. The empty end detail leaves "session end, " before the newline.
    r.session.action = 3;
    char out[512];
    ASSERT_GT(logd_traffic_session_get_log_msg_str(0x44243641, &r, out, sizeof out), 0);
    EXPECT_NE(std::string(out).find("start time 1970-01-01 00:00:00, close time 1970-01-01 00:00:00, session end, \n"),
              std::string::npos)
        << out;
}

TEST(SessionGenerators, UserAccessorsAreBoundedByTheirMembers)
{
    TrafficRecord r = zr::test::zero_record();
    EXPECT_STREQ(get_a3user(&r), "-");
    EXPECT_STREQ(get_a3server(&r), "-");
    EXPECT_STREQ(get_host(&r), "-");
    set_text(r.a3user, "bob");
    // Compares addresses, not characters: a filled member is returned in place, so the pointer is
    // valid no longer than the record.
    EXPECT_EQ(get_a3user(&r), r.a3user);
    // A member filled to its width without a NUL, followed by more text.
    std::memset(r.host, 'h', sizeof r.host);
    // The member has no NUL, so the end must come from its width of 16.
    EXPECT_EQ(std::string(get_host(&r)), std::string(16, 'h'));
}

}  // namespace
