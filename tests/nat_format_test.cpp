// NAT, DS-Lite and NAT444/NAT664 format callbacks: every argument list into the
// record, the texts rendered from it (port forms, address forms, the user's
// MAC), the size limits, and the log daemon's generators of stored records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/nat_records.hpp"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using zr::TrafficRecord;
using zr::test::call_format;
using zr::test::set_ipv4;
using zr::test::set_ipv6;
using zr::test::set_text;

// The size of the whole log area: the binary record comes first and the text follows directly
// behind it.
constexpr int kArea = ZR_LOG_TEXT_SIZE;
constexpr int kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;

// The addresses of the cases, as daemons pass them and as the texts print them.
constexpr uint32_t kSrc4 = 0xC0A8010A, kDst4 = 0x0A000050, kTrans4 = 0xCB007105, kSt4 = 0xC6336407;
// Passed in lower case and without brackets; the NAT texts are expected in upper case within
// brackets.
constexpr const char *kSrc6 = "2001:db8::10", *kDst6 = "2001:db8::80", *kTrans6 = "2001:db8:ff::5",
                     *kSt6 = "2001:db8:ee::7";
// These are macros so that they join with the neighbouring literals into one expected string. The
// numeric form has the first octet in the top byte: 0xC0A8010A is C0.A8.01.0A, or 192.168.1.10.
#define SRC4 "192.168.1.10"
#define DST4 "10.0.0.80"
#define TRANS4 "203.0.113.5"
#define ST4 "198.51.100.7"
#define SRC6 "[2001:DB8::10]"
#define DST6 "[2001:DB8::80]"
#define TRANS6 "[2001:DB8:FF::5]"
#define ST6 "[2001:DB8:EE::7]"
// The source NAT text names both interfaces and both zones, the destination NAT text only the
// incoming interface and the source zone.
#define SNAT_HEAD "NAT: in-if ge1, out-if ge2, src-zone trust, dst-zone untrust, "
#define DNAT_HEAD "NAT: in-if ge1, src-zone trust, "
// The text puts the user before the server, "alice@radius", although the callbacks take "radius"
// first.
#define TAIL "vr vr0, user alice@radius, host pc-7, rule 12"
#define MAC ", user-mac 00:1c:54:ab:cd:"  // 17 characters cut to the member's 15
constexpr const char *kMac = "00:1c:54:ab:cd:ef";

class NatFormat : public testing::Test {
protected:
    static void SetUpTestSuite() { zr::test::use_utc(); }
    // The ICMP type is library state that outlives a test, so a type set by one test would
    // otherwise change the records and protocol names of the next.
    void SetUp() override { zr_syslog_set_icmp_type(0); }

    TrafficRecord record() const
    {
        TrafficRecord r;
        // Copied out rather than cast, since a char buffer promises neither the alignment nor the
        // type of a record.
        std::memcpy(&r, buf.data(), sizeof r);
        return r;
    }
    // Reads up to the first NUL behind the record, so call it only after a callback has ended its
    // text there.
    std::string text() const { return std::string(buf.data() + kRecord); }

    // The 'x' filling lets a test tell bytes that were cleared or written from bytes that were
    // never touched.
    std::vector<char> buf = std::vector<char>(kArea, 'x');
    uint32_t private_len = 0;
};

// One log of each NAT format callback, over the arguments in its order.
struct NatCase {
    const char *name;
    uint32_t log_id;
    // The values are those of the Linux address families, 2 for IPv4 and 10 for IPv6. ends_family
    // holds for source and destination alike.
    uint8_t ends_family, trans_family, st_family;  // st 0: the callback has none
    // 3 for source NAT, 4 for destination NAT.
    uint16_t subtype;
    bool user_mac;  // stored in the record
    const char *text;
    // The callbacks take variable arguments that differ in number and type, so each row hides its
    // own list behind this common signature.
    int (*format)(char *buf, int size, uint32_t *private_len);
};
// Builds one row. The lambda captures nothing, which lets it convert to a plain function pointer,
// so the arguments have to be constants or literals and not local variables. The callback's name
// becomes the trace label.
#define NAT_CASE(cb, id, ends, trans, st, subtype, mac, text, ...)                                          \
    NatCase                                                                                                \
    {                                                                                                      \
        #cb, id, ends, trans, st, subtype, mac, text, [](char *b, int s, uint32_t *p) {                    \
            return call_format(cb, id, b, s, p, "nat", __VA_ARGS__);                                       \
        }                                                                                                  \
    }
// The source NAT arguments up to the destination, then after it.
#define SNAT_ARGS(src, dst) "ge1", "ge2", "trust", "untrust", src, "radius", "alice", "pc-7", dst, 40000, 80, 6, "vr0", 3
// Like SNAT_ARGS but without the outgoing interface and the destination zone. The closing number,
// 3 there and 4 here, equals the subtype expected in the record.
#define DNAT_ARGS(src, dst) "ge1", "trust", src, "radius", "alice", "pc-7", dst, 40000, 80, 6, "vr0", 4

// The address arguments must fit the callback: an IPv4 address goes in as a number, an IPv6 one as
// text, and a mismatch in a variable argument list isn't caught by the compiler. In the 4to6 rows
// both ends are IPv4 and the translated address is IPv6; 6to4 is the reverse. Only the three rows
// that are IPv4 throughout pass a MAC.
const NatCase kNatCases[] = {
    NAT_CASE(zr_syslog_traffic_snat_expand_log_format, 0x4608362f, 2, 2, 0, 3, true,
             SNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), snat to " TRANS4 ":8080, " TAIL MAC "\n",
             SNAT_ARGS(kSrc4, kDst4), kTrans4, 8080, 12, kMac),
    NAT_CASE(zr_syslog_traffic_snat_ipv6_log_format, 0x4608362d, 10, 10, 0, 3, false,
             SNAT_HEAD SRC6 ":40000->" DST6 ":80(TCP), snat to " TRANS6 ":8080, " TAIL "\n",
             SNAT_ARGS(kSrc6, kDst6), kTrans6, 8080, 12),
    NAT_CASE(zr_syslog_traffic_snat_4to6_log_format, 0x46083631, 2, 10, 0, 3, false,
             SNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), snat to " TRANS6 ":8080, " TAIL "\n",
             SNAT_ARGS(kSrc4, kDst4), kTrans6, 8080, 12),
    NAT_CASE(zr_syslog_traffic_snat_6to4_log_format, 0x46083633, 10, 2, 0, 3, false,
             SNAT_HEAD SRC6 ":40000->" DST6 ":80(TCP), snat to " TRANS4 ":8080, " TAIL "\n",
             SNAT_ARGS(kSrc6, kDst6), kTrans4, 8080, 12),
    NAT_CASE(zr_syslog_traffic_dnat_expand_log_format, 0x46083630, 2, 2, 0, 4, true,
             DNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), dnat to " TRANS4 ":8080, " TAIL MAC "\n",
             DNAT_ARGS(kSrc4, kDst4), kTrans4, 8080, 12, kMac),
    NAT_CASE(zr_syslog_traffic_dnat_ipv6_log_format, 0x4608362e, 10, 10, 0, 4, false,
             DNAT_HEAD SRC6 ":40000->" DST6 ":80(TCP), dnat to " TRANS6 ":8080, " TAIL "\n",
             DNAT_ARGS(kSrc6, kDst6), kTrans6, 8080, 12),
    NAT_CASE(zr_syslog_traffic_dnat_4to6_log_format, 0x46083632, 2, 10, 0, 4, false,
             DNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), dnat to " TRANS6 ":8080, " TAIL "\n",
             DNAT_ARGS(kSrc4, kDst4), kTrans6, 8080, 12),
    NAT_CASE(zr_syslog_traffic_dnat_6to4_log_format, 0x46083634, 10, 2, 0, 4, false,
             DNAT_HEAD SRC6 ":40000->" DST6 ":80(TCP), dnat to " TRANS4 ":8080, " TAIL "\n",
             DNAT_ARGS(kSrc6, kDst6), kTrans4, 8080, 12),
    // The source-translating text has no user-mac clause, even where the record keeps one.
    NAT_CASE(zr_syslog_traffic_dnat_source_trans_expand_log_format, 0x4608363e, 2, 2, 2, 4, true,
             DNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), dnat to " TRANS4 ":8080, source-trans-to " ST4 ":9090, " TAIL
                 "\n",
             DNAT_ARGS(kSrc4, kDst4), kTrans4, 8080, kSt4, 9090, 12, kMac),
    NAT_CASE(zr_syslog_traffic_dnat_source_trans_4to6_log_format, 0x4608363f, 2, 10, 10, 4, false,
             DNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), dnat to " TRANS6 ":8080, source-trans-to " ST6 ":9090, " TAIL
                 "\n",
             DNAT_ARGS(kSrc4, kDst4), kTrans6, 8080, kSt6, 9090, 12),
    NAT_CASE(zr_syslog_traffic_dnat_source_trans_6to4_log_format, 0x46083640, 10, 2, 2, 4, false,
             DNAT_HEAD SRC6 ":40000->" DST6 ":80(TCP), dnat to " TRANS4 ":8080, source-trans-to " ST4 ":9090, " TAIL
                 "\n",
             DNAT_ARGS(kSrc6, kDst6), kTrans4, 8080, kSt4, 9090, 12),
    NAT_CASE(zr_syslog_traffic_dnat_source_trans_v6_log_format, 0x46083641, 10, 10, 10, 4, false,
             DNAT_HEAD SRC6 ":40000->" DST6 ":80(TCP), dnat to " TRANS6 ":8080, source-trans-to " ST6 ":9090, " TAIL
                 "\n",
             DNAT_ARGS(kSrc6, kDst6), kTrans6, 8080, kSt6, 9090, 12),
};

TEST_F(NatFormat, EveryNatCallbackIntoTheRecordAndItsText)
{
    zr_syslog_set_icmp_type(3);  // captured into every record
    // The buffer isn't refilled between rows, so each callback writes over the record of the one
    // before. The destination NAT rows find an old outgoing interface there and pass only if the
    // record is cleared first.
    for (const NatCase &c : kNatCases) {
        SCOPED_TRACE(c.name);
        const int rc = c.format(buf.data(), kArea, &private_len);
        const TrafficRecord r = record();
        EXPECT_EQ(private_len, static_cast<uint32_t>(kRecord));
        EXPECT_EQ(text(), c.text);
        // The return value counts the record and the text but not the closing NUL, while
        // private_len counts the record alone.
        EXPECT_EQ(rc, kRecord + static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(r.src_family, c.ends_family);
        EXPECT_EQ(r.dst_family, c.ends_family);
        EXPECT_EQ(r.nat.trans_family, c.trans_family);
        EXPECT_EQ(r.nat.st_family, c.st_family);
        EXPECT_EQ(r.subtype, c.subtype);
        EXPECT_EQ(r.icmp_type, 3);
        EXPECT_EQ(r.nat.trans_port, 8080);
        // Without source translation the port must be 0 and not a leftover.
        EXPECT_EQ(r.nat.st_port, c.st_family ? 9090 : 0);
        EXPECT_EQ(r.nat.rule_id, 12);
        // Destination NAT has no arguments for these two members, so they stay empty.
        EXPECT_STREQ(r.nat.out_if, c.subtype == 3 ? "ge2" : "");
        EXPECT_STREQ(r.nat.dst_zone, c.subtype == 3 ? "untrust" : "");
        EXPECT_STREQ(r.nat.user_mac, c.user_mac ? "00:1c:54:ab:cd:" : "");
        // The log daemon rebuilds the same text from the record (the source-translating
        // forms read "source-trans to" there, and their IPv4-only form has the MAC).
        if (c.st_family == 0) {
            // The generator returns the length of the text alone, which is why the record size is
            // taken off rc.
            char out[512];
            EXPECT_EQ(logd_traffic_nat_get_log_msg_str(&r, out, sizeof out), rc - kRecord);
            EXPECT_EQ(std::string(out), c.text);
        }
    }
}

// The whole record of one source NAT and one destination NAT log, byte by byte.
TEST_F(NatFormat, RecordsAreZeroedAndFilledMemberByMember)
{
    // The buffer still holds its 'x' filling here, so a member or gap that the callback neither
    // sets nor clears would differ from the zeroed record below.
    call_format(zr_syslog_traffic_snat_expand_log_format, 0x4608362f, buf.data(), kArea, &private_len, "nat",
                SNAT_ARGS(kSrc4, kDst4), kTrans4, 8080, 12, kMac);
    TrafficRecord want = zr::test::zero_record();
    want.src_family = want.dst_family = want.nat.trans_family = 2;
    set_ipv4(want.src_addr, kSrc4);
    set_ipv4(want.dst_addr, kDst4);
    set_ipv4(want.nat.trans_addr, kTrans4);
    want.src_port = 40000;
    want.dst_port = 80;
    want.protocol = 6;
    want.subtype = 3;
    want.nat.trans_port = 8080;
    want.nat.rule_id = 12;
    set_text(want.nat.in_if, "ge1");
    set_text(want.nat.out_if, "ge2");
    set_text(want.nat.src_zone, "trust");
    set_text(want.nat.dst_zone, "untrust");
    set_text(want.nat.vr_name, "vr0");
    // Given at its full 17 characters; the member holds the first 15, as in the record that the
    // callback writes.
    set_text(want.nat.user_mac, kMac);
    set_text(want.a3server, "radius");
    set_text(want.a3user, "alice");
    set_text(want.host, "pc-7");
    zr::test::expect_same_record(record(), want);

    // Runs on the same buffer, straight over the source NAT record. The outgoing interface,
    // destination zone and MAC left from it must be gone, as the new expected record doesn't set
    // them.
    call_format(zr_syslog_traffic_dnat_source_trans_6to4_log_format, 0x46083640, buf.data(), kArea, &private_len,
                "nat", DNAT_ARGS(kSrc6, kDst6), kTrans4, 8080, kSt4, 9090, 12);
    want = zr::test::zero_record();
    want.src_family = want.dst_family = 10;
    // IPv6 ends with IPv4 translations, so one record mixes both address forms.
    want.nat.trans_family = want.nat.st_family = 2;
    set_ipv6(want.src_addr, kSrc6);
    set_ipv6(want.dst_addr, kDst6);
    set_ipv4(want.nat.trans_addr, kTrans4);
    set_ipv4(want.nat.st_addr, kSt4);
    want.src_port = 40000;
    want.dst_port = 80;
    want.protocol = 6;
    want.subtype = 4;
    want.nat.trans_port = 8080;
    want.nat.st_port = 9090;
    want.nat.rule_id = 12;
    set_text(want.nat.in_if, "ge1");
    set_text(want.nat.src_zone, "trust");
    set_text(want.nat.vr_name, "vr0");
    set_text(want.a3server, "radius");
    set_text(want.a3user, "alice");
    set_text(want.host, "pc-7");
    zr::test::expect_same_record(record(), want);
}

TEST_F(NatFormat, DsLiteRecordAndText)
{
    zr_syslog_set_icmp_type(8);
    // The arguments run protocol, source, tunnel, translated address, source port, translated
    // port, destination, destination port. The ports are thus not next to their addresses, and
    // 40000, 8080 and 80 differ so that a swap would show.
    const int rc = call_format(zr_syslog_traffic_nat_ds_lite_log_format, 0x4608362b, buf.data(), kArea, &private_len,
                               "nat", 1, kSrc4, "2001:db8:a::1", kTrans4, 40000, 8080, kDst4, 80);
    TrafficRecord want = zr::test::zero_record();
    want.src_family = want.dst_family = 2;
    set_ipv4(want.src_addr, kSrc4);
    set_ipv4(want.dst_addr, kDst4);
    want.src_port = 40000;
    want.dst_port = 80;
    want.protocol = 1;
    // The type set above turns up twice: as a number in the record and as ECHO_REQUEST in the
    // text.
    want.icmp_type = 8;
    want.subtype = 7;
    want.ds_lite.tunnel_family = 10;
    set_ipv6(want.ds_lite.tunnel_addr, "2001:db8:a::1");
    want.ds_lite.ds_trans_family = 2;
    // Kept as the plain number passed in, unlike the source and destination, which are written
    // with set_ipv4().
    want.ds_lite.ds_trans_addr = kTrans4;
    want.ds_lite.ds_trans_port = 8080;
    zr::test::expect_same_record(record(), want);
    // Here the IPv6 tunnel address stands without brackets, unlike the addresses in the NAT texts.
    const std::string expected = "DS LITE session start protocol ICMP: ECHO_REQUEST src_ip " SRC4
                                 " tunnel_ip 2001:DB8:A::1 trans_ip " TRANS4 " src_port 40000 trans_port 8080 dst_ip " DST4
                                 " dst_port 80\n";
    EXPECT_EQ(text(), expected);
    EXPECT_EQ(rc, kRecord + static_cast<int>(expected.size()));
}

// Source and destination NAT print ports only for ICMP, TCP, UDP and ICMPv6;
// the source-translating text and DS-Lite always print numbers.
TEST_F(NatFormat, PortFormsByProtocol)
{
    // The ICMP row depends on the type 0 that SetUp() sets, as the name in the text follows the
    // type. Protocols 47 and 132 have no name here and are printed by number.
    const struct {
        int protocol;
        const char *name;
        bool numbers;
    } protocols[] = {{1, "ICMP: EHCO_REPLY", true}, {6, "TCP", true},           {17, "UDP", true},
                     {58, "ICMPV6", true},          {47, "proto_id: 47", false}, {132, "proto_id: 132", false}};
    for (const auto &p : protocols) {
        SCOPED_TRACE(p.protocol);
        const std::string flow = std::string("(") + p.name + ")";
        call_format(zr_syslog_traffic_snat_ipv6_log_format, 0x4608362d, buf.data(), kArea, &private_len, "nat", "ge1",
                    "ge2", "trust", "untrust", kSrc6, "radius", "alice", "pc-7", kDst6, 40000, 80, p.protocol, "vr0",
                    3, kTrans6, 8080, 12);
        // Without ports each number becomes "-", and the first one runs into the arrow: ":-" and
        // "->" make ":-->". The translated port is replaced too.
        EXPECT_NE(text().find(p.numbers ? SRC6 ":40000->" DST6 ":80" + flow + ", snat to " TRANS6 ":8080, "
                                        : SRC6 ":-->" DST6 ":-" + flow + ", snat to " TRANS6 ":-, "),
                  std::string::npos)
            << text();
        call_format(zr_syslog_traffic_dnat_expand_log_format, 0x46083630, buf.data(), kArea, &private_len, "nat",
                    "ge1", "trust", kSrc4, "radius", "alice", "pc-7", kDst4, 40000, 80, p.protocol, "vr0", 4, kTrans4,
                    8080, 12, kMac);
        EXPECT_NE(text().find(p.numbers ? SRC4 ":40000->" DST4 ":80" + flow + ", dnat to " TRANS4 ":8080, "
                                        : SRC4 ":-->" DST4 ":-" + flow + ", dnat to " TRANS4 ":-, "),
                  std::string::npos)
            << text();
        // No choice by p.numbers here: even for protocol 47 this text must keep 40000, 80, 8080
        // and 9090.
        call_format(zr_syslog_traffic_dnat_source_trans_v6_log_format, 0x46083641, buf.data(), kArea, &private_len,
                    "nat", "ge1", "trust", kSrc6, "radius", "alice", "pc-7", kDst6, 40000, 80, p.protocol, "vr0", 4,
                    kTrans6, 8080, kSt6, 9090, 12);
        EXPECT_NE(text().find(SRC6 ":40000->" DST6 ":80" + flow + ", dnat to " TRANS6 ":8080, source-trans-to " ST6
                              ":9090, "),
                  std::string::npos)
            << text();
        call_format(zr_syslog_traffic_nat_ds_lite_log_format, 0x4608362b, buf.data(), kArea, &private_len, "nat",
                    p.protocol, kSrc4, "2001:db8:a::1", kTrans4, 40000, 8080, kDst4, 80);
        EXPECT_NE(text().find("src_port 40000 trans_port 8080 dst_ip " DST4 " dst_port 80\n"), std::string::npos);
    }
}

// Size 1191 refuses at once; 1192 leaves no room for a text (the result falls
// below the private length); the text never takes more than 512 bytes.
TEST_F(NatFormat, SizeLimits)
{
    const zr_log_format_cb callbacks[] = {zr_syslog_traffic_nat_ds_lite_log_format,
                                          zr_syslog_traffic_nat444_user_alloc_port_log_format};
    for (zr_log_format_cb cb : callbacks) {
        // A marker value: a refused call must leave private_len as it was and not set it to 0.
        private_len = 777;
        EXPECT_EQ(call_format(cb, 0x4424360e, buf.data(), kRecord - 1, &private_len, "nat", 6, kSrc4, "::1", kTrans4,
                              1, 2, kDst4, 3),
                  -1);
        EXPECT_EQ(private_len, 777u);
        // Filled anew so that the byte just behind the record can show whether anything was
        // written there.
        buf.assign(kArea, 'x');
        // The record fits exactly and is written, so private_len is set. The result is 1192 - 1 =
        // 1191, and a caller can tell the missing text by a result smaller than private_len.
        EXPECT_EQ(call_format(cb, 0x4424360e, buf.data(), kRecord, &private_len, "nat", 6, kSrc4, "::1", kTrans4, 1,
                              2, kDst4, 3),
                  kRecord - 1);
        EXPECT_EQ(private_len, static_cast<uint32_t>(kRecord));
        EXPECT_EQ(buf[kRecord], 'x');  // nothing written past the room
        // One byte of room holds just the NUL: the text is empty and the result equals the private
        // length.
        EXPECT_EQ(call_format(cb, 0x4424360e, buf.data(), kRecord + 1, &private_len, "nat", 6, kSrc4, "::1", kTrans4,
                              1, 2, kDst4, 3),
                  kRecord);
        EXPECT_EQ(text(), "");
    }

    // The longest members, addresses and protocol name: the text is cut to 511
    // characters without the cut-text warning.
    zr_syslog_set_icmp_type(141);  // "ICMPV6: INVERSE_NEIGHBOR_DISCOVERY_SOLICITATION"
    // 31 and 63 characters are the longest texts for these members; together with the wide
    // addresses they push the line beyond its limit.
    const std::string t31(31, 'i'), t63(63, 'u');
    const char *wide = "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe";
    // The warning about cut texts would appear on standard output, so an empty capture proves that
    // it wasn't given.
    CaptureStdout();
    const int rc = call_format(zr_syslog_traffic_snat_ipv6_log_format, 0x4608362d, buf.data(), kArea, &private_len,
                               "nat", t31.c_str(), t31.c_str(), t31.c_str(), t31.c_str(), wide, t31.c_str(),
                               t63.c_str(), t31.c_str(), wide, 65535, 65535, 58, t31.c_str(), 3, wide, 65535, 65535);
    EXPECT_EQ(GetCapturedStdout(), "");
    // 512 bytes less the NUL leave 511 characters, so rc is 1192 + 511 = 1703 although the area
    // has the full kArea bytes.
    EXPECT_EQ(rc, kRecord + 511);
    EXPECT_EQ(text().size(), 511u);
    // The cut takes the end of the line; its beginning has to stay whole.
    EXPECT_EQ(text().rfind("NAT: in-if " + t31 + ", out-if ", 0), 0u);
}

// ---- NAT444 and NAT664 ----

struct PortBlockCase {
    const char *name;
    uint32_t log_id;
    // The event code stored in the record: 1 to 5 for the NAT444 events, 6 to 10 for the NAT664
    // ones in the same order.
    uint16_t code;
    // The family of the subscriber's address. The public address is IPv4 in both kinds.
    uint8_t family;
    // True for session events, which carry two ports and a peer; the others carry the first and
    // last port of a block.
    bool session;
    const char *text;
    int (*format)(char *buf, int size, uint32_t *private_len);
};
// Works as NAT_CASE does, with the same need for constant arguments.
#define PB_CASE(cb, id, code, family, session, text, ...)                                            \
    PortBlockCase                                                                                    \
    {                                                                                                \
        #cb, id, code, family, session, text, [](char *b, int s, uint32_t *p) {                      \
            return call_format(cb, id, b, s, p, "nat", __VA_ARGS__);                                 \
        }                                                                                            \
    }
constexpr uint32_t kSubscriber = 0x0A000001, kPublic = 0x01010101, kPeer = 0x08080808;

const PortBlockCase kPortBlockCases[] = {
    PB_CASE(zr_syslog_traffic_nat444_user_alloc_port_log_format, 0x4424360e, 1, 2, false,
            "[NAT444 user alloc port 6 10.0.0.1 - 1.1.1.1 - 1024 2047]\n", 6, kSubscriber, kPublic, 1024, 2047),
    PB_CASE(zr_syslog_traffic_nat444_user_free_port_log_format, 0x4424360f, 2, 2, false,
            "[NAT444 user free port 6 10.0.0.1 - 1.1.1.1 - 1024 2047]\n", 6, kSubscriber, kPublic, 1024, 2047),
    PB_CASE(zr_syslog_traffic_nat444_user_exhausted_port_log_format, 0x44243410, 3, 2, false,
            "[NAT444 user exhausted port 17 10.0.0.1 - 1.1.1.1 - 1024 2047]\n", 17, kSubscriber, kPublic, 1024, 2047),
    PB_CASE(zr_syslog_traffic_nat444_session_start_log_format, 0x44243611, 4, 2, true,
            "[NAT444 session start 6 10.0.0.1 - 1.1.1.1 40000 1030 - 8.8.8.8 53]\n", 6, kSubscriber, kPublic, 40000,
            1030, kPeer, 53, 1700000000u),
    PB_CASE(zr_syslog_traffic_nat444_session_end_log_format, 0x44243612, 5, 2, true,
            "[NAT444 session end 6 10.0.0.1 - 1.1.1.1 40000 1030 - 8.8.8.8 53]\n", 6, kSubscriber, kPublic, 40000,
            1030, kPeer, 53, 1700000000u),
    PB_CASE(zr_syslog_traffic_nat664_user_alloc_port_log_format, 0x44243651, 6, 10, false,
            "[NAT664 user alloc port 6 [2001:DB8::A] - 1.1.1.1 - 1024 2047]\n", 6, "2001:db8::a", kPublic, 1024, 2047),
    PB_CASE(zr_syslog_traffic_nat664_user_free_port_log_format, 0x44243652, 7, 10, false,
            "[NAT664 user free port 6 [2001:DB8::A] - 1.1.1.1 - 1024 2047]\n", 6, "2001:db8::a", kPublic, 1024, 2047),
    PB_CASE(zr_syslog_traffic_nat664_user_exhausted_port_log_format, 0x44243453, 8, 10, false,
            "[NAT664 user exhausted port 6 [2001:DB8::A] - 1.1.1.1 - 1024 2047]\n", 6, "2001:db8::a", kPublic, 1024,
            2047),
    PB_CASE(zr_syslog_traffic_nat664_session_start_log_format, 0x44243654, 9, 10, true,
            "[NAT664 session start 17 [2001:DB8::A] - 1.1.1.1 40000 1030 - [64:FF9B::808:808] 53]\n", 17,
            "2001:db8::a", kPublic, 40000, 1030, "64:ff9b::8.8.8.8", 53),
    PB_CASE(zr_syslog_traffic_nat664_session_end_log_format, 0x44243655, 10, 10, true,
            "[NAT664 session end 17 [2001:DB8::A] - 1.1.1.1 40000 1030 - [64:FF9B::808:808] 53]\n", 17,
            "2001:db8::a", kPublic, 40000, 1030, "64:ff9b::8.8.8.8", 53),
};

TEST_F(NatFormat, EveryPortBlockCallbackIntoTheRecordAndItsText)
{
    zr_syslog_set_icmp_type(3);  // not captured by these callbacks
    for (const PortBlockCase &c : kPortBlockCases) {
        SCOPED_TRACE(c.name);
        const int rc = c.format(buf.data(), kArea, &private_len);
        const TrafficRecord r = record();
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(rc, kRecord + static_cast<int>(std::strlen(c.text)));
        // All ten events share one subtype, so only the event code tells them apart.
        EXPECT_EQ(r.subtype, 6);
        EXPECT_EQ(r.icmp_type, 0);
        EXPECT_EQ(r.src_family, c.family);
        // A block event has no peer, so its destination family stays 0.
        EXPECT_EQ(r.dst_family, c.session ? c.family : 0);
        EXPECT_EQ(r.port_block.trans_family, 2);
        EXPECT_EQ(r.port_block.nat_addr, kPublic);
        EXPECT_EQ(r.port_block.nat444_action, c.code);
        // The code can also be derived from the log id alone, and both ways must agree. An id
        // outside these ten, as in the last check of this test, gives 0.
        EXPECT_EQ(get_traffic_nat444_action_by_logid(c.log_id), c.code);
        // Rows of both kinds pass through one buffer, so the zeros also show that no block or port
        // of an earlier row survives.
        EXPECT_EQ(r.port_block.block_start, c.session ? 0 : 1024);
        EXPECT_EQ(r.port_block.nat_port, c.session ? 1030 : 0);
        // Only NAT444 sessions pass a time; for NAT664 sessions the member must be 0.
        EXPECT_EQ(r.port_block.begin_time, c.session && c.family == 2 ? 1700000000u : 0u);
    }
    EXPECT_EQ(get_traffic_nat444_action_by_logid(0x4608362f), 0);
}

TEST(PortBlockNames, MessageIdsAndApplicationName)
{
    // An id that doesn't belong to a lookup's own family gives "-" and not a null pointer, so the
    // result can be printed as it is. The two NAT444 columns differ except for the exhausted
    // event, which has the same name in both.
    const struct {
        uint32_t log_id;
        const char *nat444, *cucc, *nat664;
    } ids[] = {
        {0x4424360e, "NAT444:userbasedA", "NAT444:PortA", "-"},
        {0x4424360f, "NAT444:userbasedW", "NAT444:PortW", "-"},
        {0x44243410, "NAT444:userbasedE", "NAT444:userbasedE", "-"},
        {0x44243611, "NAT444:sessionbasedA", "NAT444:SessionA", "-"},
        {0x44243612, "NAT444:sessionbasedW", "NAT444:SessionW", "-"},
        {0x44243651, "-", "-", "NAT664:PortA"},
        {0x44243652, "-", "-", "NAT664:PortW"},
        {0x44243453, "-", "-", "NAT664:userbasedE"},
        {0x44243654, "-", "-", "NAT664:sessionbasedA"},
        {0x44243655, "-", "-", "NAT664:sessionbasedW"},
        {0x4608362f, "-", "-", "-"},
    };
    for (const auto &i : ids) {
        SCOPED_TRACE(testing::Message() << std::hex << i.log_id);
        EXPECT_STREQ(nat444_id2msgid(i.log_id), i.nat444);
        EXPECT_STREQ(nat444_id2msgid_for_cucc(i.log_id), i.cucc);
        EXPECT_STREQ(nat664_id2msgid(i.log_id), i.nat664);
    }
    EXPECT_STREQ(zr_syslog_nat444_hdr_appname_for_cucc(), "QX-8100");
}

// ---- the log daemon's generators ----

// The suites' NAT record, with a source-translation port (its address is unset).
TrafficRecord stored_nat(uint16_t subtype, int protocol)
{
    TrafficRecord r = zr::test::nat_record(subtype, protocol);
    // A port without an address: the text must not show a source-translation clause for it, which
    // the third case of the next test checks.
    r.nat.st_port = 9090;
    return r;
}

// The generic generator decides the user-mac clause by the families, the
// source-translation clause by a non-zero address, and the port form by the
// protocol (for the source-translation clause too).
TEST(NatGenerators, StoredRecordsBySubtypeAndFamilies)
{
    // Only the translated side becomes IPv6; that alone is enough to drop the user-mac clause,
    // though the record still holds the MAC.
    const auto snat_v6 = [] {
        TrafficRecord r = stored_nat(3, 6);
        r.nat.trans_family = 10;
        set_ipv6(r.nat.trans_addr, kTrans6);
        return r;
    };
    // Family 0 takes the IPv4 branch, which gives a record with an address but no family set. The
    // family of this address has no say in the user-mac clause: the case with an IPv6 one still
    // shows it.
    const auto dnat_st = [](uint8_t st_family, int protocol) {
        TrafficRecord r = stored_nat(4, protocol);
        r.nat.st_family = st_family;
        if (st_family == 10)
            set_ipv6(r.nat.st_addr, kSt6);
        else
            set_ipv4(r.nat.st_addr, kSt4);
        return r;
    };
    const struct {
        const char *name;
        TrafficRecord rec;
        const char *text;
    } cases[] = {
        {"source NAT, all IPv4: user-mac", stored_nat(3, 6),
         SNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), snat to " TRANS4 ":8080, " TAIL ", user-mac mac-1\n"},
        {"source NAT, IPv6 translated: no user-mac", snat_v6(),
         SNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), snat to " TRANS6 ":8080, " TAIL "\n"},
        {"destination NAT, no source translation", stored_nat(4, 17),
         DNAT_HEAD SRC4 ":40000->" DST4 ":80(UDP), dnat to " TRANS4 ":8080, " TAIL ", user-mac mac-1\n"},
        {"source translation, family 0 read as IPv4", dnat_st(0, 6),
         DNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), dnat to " TRANS4 ":8080, source-trans to " ST4 ":9090, " TAIL
                   ", user-mac mac-1\n"},
        {"source translation, IPv6", dnat_st(10, 6),
         DNAT_HEAD SRC4 ":40000->" DST4 ":80(TCP), dnat to " TRANS4 ":8080, source-trans to " ST6 ":9090, " TAIL
                   ", user-mac mac-1\n"},
        {"source translation, GRE: every port \"-\"", dnat_st(2, 47),
         DNAT_HEAD SRC4 ":-->" DST4 ":-(proto_id: 47), dnat to " TRANS4 ":-, source-trans to " ST4 ":-, " TAIL
                   ", user-mac mac-1\n"},
    };
    char out[512];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The result is the length of the text without the NUL, and so equal to strlen() of what
        // was written.
        EXPECT_EQ(logd_traffic_nat_get_log_msg_str(&c.rec, out, sizeof out), static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(std::string(out), c.text);
    }

    // The format-side source-translating generator keeps numbers for GRE.
    const TrafficRecord gre = dnat_st(2, 47);
    // The same record in the other generator differs in three ways: the ports stay numbers, the
    // clause reads "source-trans-to", and no MAC is printed.
    ASSERT_GT(get_traffic_nat_dnat_with_source_trans_log_msg_str(&gre, out, sizeof out), 0);
    EXPECT_EQ(std::string(out), DNAT_HEAD SRC4 ":40000->" DST4 ":80(proto_id: 47), dnat to " TRANS4
                                ":8080, source-trans-to " ST4 ":9090, " TAIL "\n");
}

TEST(NatGenerators, DsLitePortBlockAndOtherSubtypes)
{
    char out[512];
    TrafficRecord r = zr::test::zero_record();
    r.src_family = r.dst_family = 2;
    set_ipv4(r.src_addr, kSrc4);
    set_ipv4(r.dst_addr, kDst4);
    r.protocol = 17;
    // The subtype picks the form of the text: 7 for DS-Lite, and further down 6 for the port-block
    // events.
    r.subtype = 7;
    r.ds_lite.tunnel_family = 10;
    set_ipv6(r.ds_lite.tunnel_addr, "2001:db8:a::1");
    r.ds_lite.ds_trans_family = 2;
    r.ds_lite.ds_trans_addr = kTrans4;
    r.ds_lite.ds_trans_port = 8080;
    // Small ports that differ from each other and from 8080, so an exchange of two would change
    // the text.
    r.src_port = 1;
    r.dst_port = 2;
    const std::string ds = "DS LITE session start protocol UDP src_ip " SRC4 " tunnel_ip 2001:DB8:A::1 trans_ip " TRANS4
                           " src_port 1 trans_port 8080 dst_ip " DST4 " dst_port 2\n";
    EXPECT_EQ(logd_traffic_nat_get_log_msg_str(&r, out, sizeof out), static_cast<int>(ds.size()));
    EXPECT_EQ(out, ds);

    // NAT444 records by their event code; NAT664 ones have no text here.
    TrafficRecord pb = zr::test::zero_record();
    // One record is filled for both kinds of event. Block events print block_start and block_end,
    // session events the ports and the peer, so in the loop only the code has to change.
    pb.subtype = 6;
    pb.src_family = pb.dst_family = 2;
    set_ipv4(pb.src_addr, kSubscriber);
    set_ipv4(pb.dst_addr, kPeer);
    pb.port_block.trans_family = 2;
    pb.port_block.nat_addr = kPublic;
    pb.protocol = 6;
    pb.src_port = 40000;
    pb.port_block.nat_port = 1030;
    pb.dst_port = 53;
    pb.port_block.block_start = 1024;
    pb.port_block.block_end = 2047;
    // 6 and 10 are the first and last NAT664 codes; 0 and 11 lie just outside the known range of 1
    // to 10.
    const std::pair<uint16_t, const char *> codes[] = {
        {1, "[NAT444 user alloc port 6 10.0.0.1 - 1.1.1.1 - 1024 2047]\n"},
        {3, "[NAT444 user exhausted port 6 10.0.0.1 - 1.1.1.1 - 1024 2047]\n"},
        {5, "[NAT444 session end 6 10.0.0.1 - 1.1.1.1 40000 1030 - 8.8.8.8 53]\n"},
        {6, ""}, {10, ""}, {0, ""}, {11, ""},
    };
    for (const auto &[code, text] : codes) {
        pb.port_block.nat444_action = code;
        // No text is not an error here: the result is 0, not -1.
        EXPECT_EQ(logd_traffic_nat_get_log_msg_str(&pb, out, sizeof out), static_cast<int>(std::strlen(text))) << code;
        // The buffer still holds the text of the code before, so an empty result means that it was
        // ended anew.
        EXPECT_STREQ(out, text);
    }

    // The subtypes with a text in these tests are 3, 4, 6 and 7; these others must leave an empty
    // string, even though the record is filled.
    for (uint16_t subtype : {0, 1, 2, 5, 8, 11, 13}) {
        r.subtype = subtype;
        EXPECT_EQ(logd_traffic_nat_get_log_msg_str(&r, out, sizeof out), 0) << subtype;
        EXPECT_STREQ(out, "");
    }
}

// Through the traffic dispatcher: the record's ICMP type names the protocol.
TEST(NatGenerators, TrafficDispatcherRendersTheNatSubtypes)
{
    TrafficRecord r = stored_nat(3, 1);
    r.icmp_type = 8;
    // Set to a type other than the record's 8. A generator that read the current type instead of
    // the stored one would not print ECHO_REQUEST.
    zr_syslog_set_icmp_type(0);
    char out[512];
    const std::string want =
        SNAT_HEAD SRC4 ":40000->" DST4 ":80(ICMP: ECHO_REQUEST), snat to " TRANS4 ":8080, " TAIL ", user-mac mac-1\n";
    EXPECT_EQ(get_traffic_log_msg_str(0x4608362f, &r, out, sizeof out), static_cast<int>(want.size()));
    EXPECT_EQ(out, want);
    // Size 11 holds 10 characters and the NUL. The result is the number of characters written, not
    // the full length as snprintf would return.
    EXPECT_EQ(get_traffic_log_msg_str(0x4608362f, &r, out, 11), 10);
    EXPECT_STREQ(out, "NAT: in-if");
}

TEST(NatGenerators, NullRecordAndNoRoomAreRefused)
{
    using Gen = int (*)(const traffic_log_hdr *, char *, int);
    // At least one generator of each form, since they share these checks: null record, size 0 and
    // null buffer all give -1.
    const Gen generators[] = {logd_traffic_nat_get_log_msg_str,
                              logd_traffic_snat_expand_get_log_format_msg_str,
                              logd_traffic_snat_4to6_get_log_format_msg_str,
                              logd_traffic_dnat_6to4_get_log_format_msg_str,
                              logd_traffic_dnat_source_trans_v4_get_log_format_msg_str,
                              logd_traffic_nat_ds_lite_get_log_format_msg_str,
                              logd_traffic_nat444_user_alloc_port_log_format_msg_str,
                              logd_traffic_nat664_session_end_log_format_msg_str};
    // One source NAT record serves every generator. The DS-Lite and port-block ones render it as
    // well, so they don't refuse a record for its subtype.
    const TrafficRecord r = stored_nat(3, 6);
    char out[16];
    for (Gen gen : generators) {
        // Captured anew for each generator, so the exact comparison below covers the message of
        // this one call.
        CaptureStderr();
        EXPECT_EQ(gen(nullptr, out, sizeof out), -1);
        EXPECT_EQ(GetCapturedStderr(), "LOGD: invalid traffic log header pointer\n");
        EXPECT_EQ(gen(&r, out, 0), -1);
        EXPECT_EQ(gen(&r, nullptr, 16), -1);
        // Each text is longer than the buffer: 16 bytes take 15 characters and the NUL, and a cut
        // text counts as success.
        EXPECT_EQ(gen(&r, out, sizeof out), 15);
    }
}

// The 4to6 and 6to4 generators are the ipv6 ones.
TEST(NatGenerators, SharedFormsWriteTheSameText)
{
    // The record has IPv6 ends and an IPv4 translation, which fits only the 6to4 name. The texts
    // still agree, because the address forms come from the record's families.
    TrafficRecord r = stored_nat(4, 6);
    r.src_family = r.dst_family = 10;
    set_ipv6(r.src_addr, kSrc6);
    set_ipv6(r.dst_addr, kDst6);
    char a[512], b[512], c[512];
    // Checked first, as two equal but empty texts would otherwise pass the comparisons below.
    ASSERT_GT(logd_traffic_dnat_ipv6_get_log_format_msg_str(&r, a, sizeof a), 0);
    logd_traffic_dnat_4to6_get_log_format_msg_str(&r, b, sizeof b);
    logd_traffic_dnat_6to4_get_log_format_msg_str(&r, c, sizeof c);
    EXPECT_STREQ(a, b);
    EXPECT_STREQ(a, c);
    // The record holds a MAC, but this form prints no user-mac clause.
    EXPECT_EQ(std::string(a), DNAT_HEAD SRC6 ":40000->" DST6 ":80(TCP), dnat to " TRANS4 ":8080, " TAIL "\n");
}

}  // namespace
