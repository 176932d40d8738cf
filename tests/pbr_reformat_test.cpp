// PBR logs for remote servers: the common header and the remote body through
// the dispatch, the next-hop forms of IPv6 records, and refused records.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/session_records.hpp"
#include "support/stored_record.hpp"

namespace {

using zr::TrafficRecord;
using zr::test::Receiver;
using zr::test::set_ipv4;
using zr::test::set_text;
using zr::test::StoredRecord;

// Unsigned, unlike in a signed length check, because it is used here to build values for the
// uint32_t length fields of the header.
constexpr uint32_t kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;

// Builds a record that both text generators accept: subtype 11 is set, since another one would
// give no text. pbr_action stays 0 from the zeroed record and reads as a session create.
TrafficRecord pbr_record(uint8_t family)
{
    TrafficRecord r = zr::test::zero_record();
    r.src_family = r.dst_family = r.pbr.nexthop_family = family;
    if (family == ZR_TRAFFIC_FAMILY_IPV4) {
        set_ipv4(r.src_addr, 0x0a010101u);
        set_ipv4(r.dst_addr, 0x0a020202u);
        set_ipv4(r.pbr.nexthop_addr, 0x0a090909u);
        // Only the IPv4 record has a user, and its server stays empty, so the two families cover
        // "u@-" and "-@-".
        set_text(r.a3user, "u");
    } else {
        // These bytes are in network order, while set_ipv4 stores a host-order word; the next-hop
        // test below depends on that difference.
        inet_pton(AF_INET6, "2001:db8::a", r.src_addr);
        inet_pton(AF_INET6, "2001:db8::b", r.dst_addr);
        inet_pton(AF_INET6, "fe80::1", r.pbr.nexthop_addr);
    }
    r.src_port = 1000;
    r.dst_port = 80;
    r.protocol = 6;
    r.subtype = 11;
    r.pbr.app_type = 1;
    set_text(r.pbr.in_interface, "ethernet0/1");
    set_text(r.pbr.vr_name, "trust-vr");
    set_text(r.pbr.pbr_policy, "p1");
    r.pbr.pbr_id = 3;
    set_text(r.pbr.out_interface, "ethernet0/2");
    return r;
}

// Stops right before the next hop, so the tests can append the form they expect for it.
const std::string kTail = ", app HTTP, in-interface ethernet0/1, vr trust-vr, pbr-policy p1, pbr id 3, out-interface "
                          "ethernet0/2, nexthop ";

// A stored PBR log: the record, then its local text.
StoredRecord stored(uint32_t log_id, const TrafficRecord &r)
{
    char text[512];
    // The generator is called directly and never sees log_id, so a PBR text can also be stored
    // under an id that is not a PBR one, as a test below does.
    const int n = logd_traffic_pbr_get_log_msg_str(&r, text, sizeof text);
    EXPECT_GT(n, 0);
    return StoredRecord(log_id, r, std::string(text, static_cast<size_t>(n)));
}

class PbrReformat : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The lookups by log id in these tests need the callback table and the modules'
        // registrations. The table is initialised first, and a failure stops the suite before a
        // test can look up a callback.
        ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0);
        ASSERT_EQ(zr_syslog_all_pluggable_module_init(), 0);
    }
    Receiver receiver;
};

TEST_F(PbrReformat, RemoteBodyReadsAsTheStoredText)
{
    for (const auto &[id, family] : {std::pair{0x44243629u, ZR_TRAFFIC_FAMILY_IPV4},
                                     {0x4424362au, ZR_TRAFFIC_FAMILY_IPV4},
                                     {0x4424362bu, ZR_TRAFFIC_FAMILY_IPV6},
                                     {0x4424362cu, ZR_TRAFFIC_FAMILY_IPV6}}) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        StoredRecord rec = stored(id, pbr_record(static_cast<uint8_t>(family)));
        const std::string text(rec.rec().text + kRecord);
        int rc = 0;
        const std::string msg = receiver.render(rec.rec(), ZR_FORMAT_DEFAULT, &rc);
        // For a default server the body is the local text unchanged, so the two generators must
        // agree here for both families.
        EXPECT_EQ(msg, receiver.common_header(rec.rec()) + text);
        EXPECT_EQ(rc, static_cast<int>(msg.size()));
    }
    StoredRecord rec = stored(0x44243629, pbr_record(ZR_TRAFFIC_FAMILY_IPV4));
    // Spelled out in full, because the loop only compares two generated texts and would miss an
    // error they share.
    EXPECT_EQ(std::string(rec.rec().text + kRecord),
              "PBR: 10.1.1.1:1000->10.2.2.2:80(TCP)" + kTail + "10.9.9.9, user u@-, host -, pbr session create\n");
}

TEST_F(PbrReformat, Ipv6NextHopByItsOwnFamily)
{
    const std::string start = "PBR: [2001:DB8::A]:1000->[2001:DB8::B]:80(TCP)" + kTail;
    const std::string end = ", user -@-, host -, pbr session create\n";
    TrafficRecord r = pbr_record(ZR_TRAFFIC_FAMILY_IPV6);
    char out[512];
    // The length is that of the text without its terminator. Here the next hop's family agrees
    // with the rest of the record.
    EXPECT_EQ(get_reformat_traffic_pbr_log_msg(out, sizeof out, &r), static_cast<int>((start + "FE80::1" + end).size()));
    EXPECT_EQ(out, start + "FE80::1" + end);

    // The remote generator goes by the next hop's own family, so an IPv6 flow can show an IPv4
    // next hop: 0xc0000201 is 192.0.2.1. The word replaces just the first four of the 16 bytes.
    r.pbr.nexthop_family = ZR_TRAFFIC_FAMILY_IPV4;
    set_ipv4(r.pbr.nexthop_addr, 0xc0000201u);
    get_reformat_traffic_pbr_log_msg(out, sizeof out, &r);
    EXPECT_EQ(out, start + "192.0.2.1" + end);

    // A family that is neither IPv4 nor IPv6 prints a word in place of the address, and the rest
    // of the line stays as it was.
    r.pbr.nexthop_family = 0;
    get_reformat_traffic_pbr_log_msg(out, sizeof out, &r);
    EXPECT_EQ(out, start + "unknown" + end);
    // The local text reads the next hop of an IPv6 record as IPv6 whatever its family says.
    logd_traffic_pbr_get_log_msg_str(&r, out, sizeof out);
    // On a little-endian machine 0xc0000201 lies in memory as 01 02 00 c0, which reads as the
    // groups 102 and C0; the final 1 is left over from fe80::1.
    EXPECT_EQ(out, start + "102:C0::1" + end);  // the host-order word's bytes, then the old ones
}

TEST_F(PbrReformat, RemoteBodyNamesIcmpByTheRecord)
{
    TrafficRecord r = pbr_record(ZR_TRAFFIC_FAMILY_IPV4);
    r.protocol = 1;
    r.icmp_type = 8;
    // With the separately set type at 0, the ECHO_REQUEST below can only come from the record's
    // icmp_type 8.
    zr_syslog_set_icmp_type(0);
    char out[512];
    ASSERT_GT(get_reformat_traffic_pbr_log_msg(out, sizeof out, &r), 0);
    EXPECT_NE(std::string(out).find("(ICMP: ECHO_REQUEST)"), std::string::npos) << out;
    // A short buffer gives a cut text and the count written, 19 characters plus the terminator;
    // only the null buffer is an error.
    EXPECT_EQ(get_reformat_traffic_pbr_log_msg(out, 20, &r), 19);
    EXPECT_EQ(get_reformat_traffic_pbr_log_msg(nullptr, 20, &r), -1);
}

TEST_F(PbrReformat, RegistrationsAndUnrenderedIds)
{
    for (uint32_t id : {0x44243629u, 0x4424362au, 0x4424362bu, 0x4424362cu}) {
        EXPECT_EQ(zr_syslog_loopup_log_format_cb(id), zr_syslog_traffic_pbr_log_format) << std::hex << id;
        EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(id, ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT),
                  zr_syslog_traffic_pbr_log_reformat);
        // Only the default format has a PBR callback. The lookup returns null for these others and
        // does not fall back to it.
        for (uint32_t ft : {1u, 2u, 3u, 5u}) EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(id, ZR_DEST_STANDARD, ft), nullptr);
    }
    // The record itself is complete, so the id alone decides. The callback answers 0, nothing
    // rendered, which differs from the -1 of a refused record.
    StoredRecord rec = stored(0x44243628, pbr_record(ZR_TRAFFIC_FAMILY_IPV4));
    zr_reformat_ctx_t ctx = receiver.context(rec.rec());
    char out[512];
    EXPECT_EQ(zr_syslog_traffic_pbr_log_reformat(&ctx, out, sizeof out, 4, 0), 0);
    // Another server's format: no PBR form, no standard form.
    StoredRecord pbr = stored(0x44243629, pbr_record(ZR_TRAFFIC_FAMILY_IPV4));
    int rc = 0;
    receiver.render(pbr.rec(), ZR_FORMAT_SGCC_S5000, &rc);
    EXPECT_EQ(rc, -1);
}

TEST_F(PbrReformat, BodyCutToTheRoomAfterTheHeader)
{
    StoredRecord rec = stored(0x44243629, pbr_record(ZR_TRAFFIC_FAMILY_IPV4));
    zr_reformat_ctx_t ctx = receiver.context(rec.rec());
    const std::string header = receiver.common_header(rec.rec());
    // Ten bytes beyond the header hold nine characters and the terminator, so the body ends after
    // "PBR: 10.1" and the return is size - 1.
    const int size = static_cast<int>(header.size()) + 10;
    std::vector<char> out(static_cast<size_t>(size));
    EXPECT_EQ(zr_syslog_traffic_pbr_log_reformat(&ctx, out.data(), size, 4, 0), size - 1);
    EXPECT_EQ(std::string(out.data()), header + "PBR: 10.1");
}

TEST_F(PbrReformat, StoredRecordWithoutAWholePbrRecordIsRefused)
{
    // In order: a private part one byte short of a record, a text length that ends inside the
    // record, and a text length beyond the text area. A text_len of 0 is no test value; it keeps
    // the length StoredRecord set.
    const struct {
        uint32_t private_len, text_len;
    } lengths[] = {{kRecord - 1, 0}, {kRecord, kRecord - 1}, {kRecord, ZR_LOG_TEXT_SIZE + 1}};
    for (const auto &l : lengths) {
        SCOPED_TRACE(testing::Message() << l.private_len << "/" << l.text_len);
        StoredRecord rec = stored(0x4424362b, pbr_record(ZR_TRAFFIC_FAMILY_IPV6));
        rec.hdr().private_len = l.private_len;
        if (l.text_len != 0) rec.hdr().text_len = l.text_len;
        // The lengths are altered before the context is made from the record, so the callback
        // meets the bad values. The refusal is then checked twice, by direct call and through the
        // dispatch.
        zr_reformat_ctx_t ctx = receiver.context(rec.rec());
        char out[1024];
        EXPECT_EQ(zr_syslog_traffic_pbr_log_reformat(&ctx, out, sizeof out, 4, 0), -1);
        int rc = 0;
        receiver.render(rec.rec(), ZR_FORMAT_DEFAULT, &rc);
        EXPECT_EQ(rc, -1);
    }
}

}  // namespace
