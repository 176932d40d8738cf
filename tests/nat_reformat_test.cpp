// NAT, DS-Lite and NAT444/NAT664 logs for remote servers: every registration,
// stored records rendered through the server-format dispatch in the default
// and CUCC formats, records of another form, refused records and cut bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/nat_records.hpp"

namespace {

using zr::TrafficRecord;
using zr::test::nat_record;
using zr::test::set_ipv4;
using zr::test::set_ipv6;
using zr::test::set_text;
using zr::test::stored_record;

// Builds traffic records in memory, stores each under a log id and compares the rendered text with
// literals written out by hand. A builder fills a TrafficRecord, stored_record wraps it for the
// id, and the fixture's receiver either renders it through the dispatch or supplies a context for
// calling one callback directly. The callbacks' results are told apart throughout: a positive
// count of characters written, 0 for a record of another form, and -1 for a record or buffer that
// cannot be used. The fixture registers the callbacks once before the first test, and the lookups
// and renders depend on that.
constexpr int kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;
// The record's clock: 2023-11-15 00:13:20 UTC, broken down 8 hours east (08:13:20).
constexpr int64_t kRecordTime = 1700007200;

// These are macros rather than constants so that the compiler joins them with the neighbouring
// literals in the expected texts. Each has to agree with the number a builder stores: 0xC0A8010A
// is the octets 192, 168, 1 and 10 of SRC4.
#define SRC4 "192.168.1.10"
#define DST4 "10.0.0.80"
#define TRANS4 "203.0.113.5"
#define ST4 "198.51.100.7"
// The part that the NAT bodies share after the translated address. Some forms add the user's MAC
// after it and others end the line here, so the cases write that ending themselves.
#define TAIL "vr vr0, user alice@radius, host pc-7, rule 12"

// Takes the record by value, so the caller's record stays as it was and a call can wrap nat_record
// inside a case table. It fills only the second translation, that of the source; the destination
// translation comes from the record passed in.
TrafficRecord with_source_trans(TrafficRecord r)
{
    r.nat.st_family = 2;
    // The first octet is the top byte: 0xC6, 0x33, 0x64, 0x07 are 198, 51, 100 and 7, which is
    // ST4.
    set_ipv4(r.nat.st_addr, 0xC6336407);
    r.nat.st_port = 9090;
    return r;
}

// Only the source family varies. The families are the Linux values, 2 for IPv4 and 10 for IPv6;
// passing 0 gives an address whose family is neither.
TrafficRecord ds_lite_record(uint8_t src_family)
{
    TrafficRecord r = zr::test::zero_record();
    r.src_family = src_family;
    r.dst_family = 2;
    // The IPv4 bytes are stored whatever src_family says, so an "unknown" in the output can only
    // come from the family and not from a missing address.
    set_ipv4(r.src_addr, 0xC0A8010A);
    set_ipv4(r.dst_addr, 0x0A000050);
    r.src_port = 40000;
    r.dst_port = 80;
    r.protocol = 6;
    r.subtype = 7;
    r.ds_lite.tunnel_family = 10;
    set_ipv6(r.ds_lite.tunnel_addr, "2001:db8:a::1");
    r.ds_lite.ds_trans_family = 2;
    // This field is a plain integer, so it is assigned without a helper, with the same value
    // layout: 0xCB007105 is 203, 0, 113 and 5, which is TRANS4.
    r.ds_lite.ds_trans_addr = 0xCB007105;
    r.ds_lite.ds_trans_port = 8080;
    return r;
}

// A NAT444 (or, with a subscriber text, NAT664) port-block record.
TrafficRecord port_block_record(uint32_t log_id, const char *subscriber6 = nullptr)
{
    TrafficRecord r = zr::test::zero_record();
    r.subtype = 6;
    // The subscriber text alone decides the family of both ends. The translated side below stays
    // IPv4 in either case, as both NAT444 and NAT664 map to an IPv4 address.
    r.src_family = r.dst_family = subscriber6 ? 10 : 2;
    if (subscriber6) {
        set_ipv6(r.src_addr, subscriber6);
        // The last 32 bits are written as dotted decimal here but come out in hexadecimal: each
        // pair of eights becomes 0x0808, hence the 808:808 at the end of the expected NAT664
        // session text.
        set_ipv6(r.dst_addr, "64:ff9b::8.8.8.8");
    } else {
        set_ipv4(r.src_addr, 0x0A000001);
        set_ipv4(r.dst_addr, 0x08080808);
    }
    r.protocol = 6;
    r.src_port = 40000;
    r.dst_port = 53;
    r.port_block.trans_family = 2;
    r.port_block.nat_addr = 0x01010101;
    r.port_block.block_start = 1024;
    r.port_block.block_end = 2047;
    // The session's own port lies inside the block 1024 to 2047. The two appear in different
    // messages: allocation texts print the block, session texts print this port.
    r.port_block.nat_port = 1030;
    // The action is looked up from the log id, so the record and the id it is stored under agree
    // and one builder can serve allocation, exhaustion and session logs.
    r.port_block.nat444_action = get_traffic_nat444_action_by_logid(log_id);
    // Starting 100 seconds before the record's time gives the session end message a known duration
    // of 100.
    r.port_block.begin_time = static_cast<uint32_t>(kRecordTime - 100);
    return r;
}

// Shared ground for the tests: the callback registrations are made once for the suite, while the
// receiver is set up anew for each test.
class NatReformat : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zr::test::use_utc();
        // The table is initialised before the modules are. A failed ASSERT returns from this
        // function, so the modules are then not initialised on top of a table that could not be
        // made.
        ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0);
        zr_syslog_all_pluggable_module_init();
    }

    // The suites' receiver, on facility 16, with the record's clock broken down 8 hours east.
    void SetUp() override
    {
        // The priority at the head of a message is facility times 8 plus severity, so facility 16
        // gives 134 for severity 6 and 132 for severity 4.
        receiver.server.facility = 16;
        receiver.when = kRecordTime;
        // The hours are added before the breakdown, so gmtime_r yields 08:13:20 without depending
        // on the machine's time zone. receiver.when keeps the unshifted time, which is the number
        // the CUCC bodies show.
        const time_t shifted = static_cast<time_t>(kRecordTime + 8 * 3600);
        gmtime_r(&shifted, &receiver.tm);
        // This has to follow gmtime_r, which fills the whole structure and would overwrite an
        // offset set earlier.
        receiver.tm.tm_gmtoff = 8 * 3600;
    }

    // Each test runs on a fixture object of its own, so a test may change the facility without
    // affecting the others.
    zr::test::Receiver receiver;
};

// Every NAT and port-block id's format callback, and each reformatter under
// exactly its keys: 23 format and 28 reformat registrations.
TEST_F(NatReformat, RegistrationsOfEveryId)
{
    // One row for each log id. A null cucc means that no callback may be registered for that
    // format. Several ids share a reformatter, for instance NAT444 allocation, release and
    // exhaustion, but each has its own format callback; NAT444 session start and end share the
    // standard reformatter and part only in the CUCC one.
    const struct {
        uint32_t log_id;
        zr_log_format_cb format;
        zr_log_reformat_cb standard, cucc;
    } ids[] = {
        {0x4608362f, zr_syslog_traffic_snat_expand_log_format, zr_syslog_traffic_snat_expand_log_reformat, nullptr},
        {0x4608362d, zr_syslog_traffic_snat_ipv6_log_format, zr_syslog_traffic_snat_ipv6_log_reformat, nullptr},
        {0x46083631, zr_syslog_traffic_snat_4to6_log_format, zr_syslog_traffic_snat_4to6_log_reformat, nullptr},
        {0x46083633, zr_syslog_traffic_snat_6to4_log_format, zr_syslog_traffic_snat_6to4_log_reformat, nullptr},
        {0x46083630, zr_syslog_traffic_dnat_expand_log_format, zr_syslog_traffic_dnat_expand_log_reformat, nullptr},
        {0x4608362e, zr_syslog_traffic_dnat_ipv6_log_format, zr_syslog_traffic_dnat_ipv6_log_reformat, nullptr},
        {0x46083632, zr_syslog_traffic_dnat_4to6_log_format, zr_syslog_traffic_dnat_4to6_log_reformat, nullptr},
        {0x46083634, zr_syslog_traffic_dnat_6to4_log_format, zr_syslog_traffic_dnat_6to4_log_reformat, nullptr},
        {0x4608363e, zr_syslog_traffic_dnat_source_trans_expand_log_format,
         zr_syslog_traffic_dnat_source_trans_expand_log_reformat, nullptr},
        {0x4608363f, zr_syslog_traffic_dnat_source_trans_4to6_log_format,
         zr_syslog_traffic_dnat_source_trans_4to6_log_reformat, nullptr},
        {0x46083640, zr_syslog_traffic_dnat_source_trans_6to4_log_format,
         zr_syslog_traffic_dnat_source_trans_6to4_log_reformat, nullptr},
        {0x46083641, zr_syslog_traffic_dnat_source_trans_v6_log_format,
         zr_syslog_traffic_dnat_source_trans_ipv6_log_reformat, nullptr},
        {0x4608362b, zr_syslog_traffic_nat_ds_lite_log_format, zr_syslog_traffic_nat_ds_lite_log_reformat, nullptr},
        {0x4424360e, zr_syslog_traffic_nat444_user_alloc_port_log_format,
         zr_syslog_traffic_nat444_user_alloc_port_log_reformat, zr_syslog_traffic_nat444_user_alloc_port_log_reformat_cucc},
        {0x4424360f, zr_syslog_traffic_nat444_user_free_port_log_format,
         zr_syslog_traffic_nat444_user_alloc_port_log_reformat, zr_syslog_traffic_nat444_user_alloc_port_log_reformat_cucc},
        {0x44243410, zr_syslog_traffic_nat444_user_exhausted_port_log_format,
         zr_syslog_traffic_nat444_user_alloc_port_log_reformat, zr_syslog_traffic_nat444_user_alloc_port_log_reformat_cucc},
        {0x44243611, zr_syslog_traffic_nat444_session_start_log_format,
         zr_syslog_traffic_nat444_session_start_log_reformat, zr_syslog_traffic_nat444_session_start_log_reformat_cucc},
        {0x44243612, zr_syslog_traffic_nat444_session_end_log_format,
         zr_syslog_traffic_nat444_session_start_log_reformat, zr_syslog_traffic_nat444_session_end_log_reformat_cucc},
        {0x44243651, zr_syslog_traffic_nat664_user_alloc_port_log_format,
         zr_syslog_traffic_nat664_user_alloc_port_log_reformat, nullptr},
        {0x44243652, zr_syslog_traffic_nat664_user_free_port_log_format,
         zr_syslog_traffic_nat664_user_alloc_port_log_reformat, nullptr},
        {0x44243453, zr_syslog_traffic_nat664_user_exhausted_port_log_format,
         zr_syslog_traffic_nat664_user_alloc_port_log_reformat, nullptr},
        {0x44243654, zr_syslog_traffic_nat664_session_start_log_format,
         zr_syslog_traffic_nat664_session_start_log_reformat, nullptr},
        {0x44243655, zr_syslog_traffic_nat664_session_end_log_format,
         zr_syslog_traffic_nat664_session_start_log_reformat, nullptr},
    };
    // Pairs of destination and format type. Only 4/0 and 4/3 can hold a callback; the other seven
    // are looked up to show that nothing was registered under a wrong key.
    const std::pair<uint32_t, uint32_t> keys[] = {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {5, 0}, {11, 0}, {12, 0}};
    int reformats = 0;
    for (const auto &i : ids) {
        SCOPED_TRACE(testing::Message() << std::hex << i.log_id);
        EXPECT_EQ(zr_syslog_loopup_log_format_cb(i.log_id), i.format);
        for (const auto &[dest, ft] : keys) {
            // A destination other than 4 expects null at once. For destination 4, type 0 expects
            // the standard callback, type 3 the CUCC one, which may itself be null, and the
            // remaining types null.
            const zr_log_reformat_cb want = dest != 4 ? nullptr : ft == 0 ? i.standard : ft == 3 ? i.cucc : nullptr;
            EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(i.log_id, dest, ft), want) << dest << "/" << ft;
            // Counts the expected callbacks and not the ones found, so the total checks the table
            // itself: 23 standard entries plus 5 CUCC entries make 28. A row lost from the table
            // would otherwise go unnoticed.
            reformats += want != nullptr;
        }
    }
    EXPECT_EQ(std::size(ids), 23u);
    EXPECT_EQ(reformats, 28);
}

// The common header, then the text of the callback's form; the shared ipv6
// callbacks serve the 4to6 and 6to4 records by each address's own family.
TEST_F(NatReformat, CommonHeaderFormsThroughTheDispatch)
{
    TrafficRecord snat_4to6 = nat_record(3, 6);
    // Only the translated side becomes IPv6; source and destination stay IPv4. The expected text
    // therefore mixes plain addresses with a bracketed one, which shows that the family is taken
    // from each address.
    snat_4to6.nat.trans_family = 10;
    set_ipv6(snat_4to6.nat.trans_addr, "2001:db8:ff::5");
    TrafficRecord icmp = nat_record(4, 1);
    icmp.icmp_type = 8;
    // The bodies differ by direction as well as by address: source NAT prints both interfaces and
    // both zones, destination NAT only the incoming side. For GRE, protocol 47, the plain
    // destination form prints "-" for the ports, while the source-translating form prints the
    // stored numbers.
    const struct {
        const char *name;
        uint32_t log_id;
        TrafficRecord rec;
        const char *body;
    } cases[] = {
        {"source NAT, IPv4", 0x4608362f, nat_record(3, 17),
         "NAT: in-if ge1, out-if ge2, src-zone trust, dst-zone untrust, " SRC4 ":40000->" DST4 ":80(UDP), snat to " TRANS4
         ":8080, " TAIL ", user-mac mac-1\n"},
        {"source NAT, IPv4 to IPv6", 0x46083631, snat_4to6,
         "NAT: in-if ge1, out-if ge2, src-zone trust, dst-zone untrust, " SRC4 ":40000->" DST4
         ":80(TCP), snat to [2001:DB8:FF::5]:8080, " TAIL "\n"},
        {"destination NAT, the record's ICMP type", 0x4608362e, icmp,
         "NAT: in-if ge1, src-zone trust, " SRC4 ":40000->" DST4 ":80(ICMP: ECHO_REQUEST), dnat to " TRANS4 ":8080, " TAIL
         "\n"},
        {"destination NAT, GRE", 0x46083630, nat_record(4, 47),
         "NAT: in-if ge1, src-zone trust, " SRC4 ":-->" DST4 ":-(proto_id: 47), dnat to " TRANS4 ":-, " TAIL
         ", user-mac mac-1\n"},
        {"source translation, GRE keeps numbers", 0x4608363e, with_source_trans(nat_record(4, 47)),
         "NAT: in-if ge1, src-zone trust, " SRC4 ":40000->" DST4 ":80(proto_id: 47), dnat to " TRANS4
         ":8080, source-trans-to " ST4 ":9090, " TAIL "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case so that a value left from elsewhere cannot supply the name.
        // ECHO_REQUEST is type 8, so it has to come from the record.
        zr_syslog_set_icmp_type(0);
        auto rec = stored_record(c.log_id, c.rec);
        int rc;
        // The header is built from the stored record by the test support, so these cases pin the
        // body word for word and leave the header's own wording to the helper.
        const std::string want = receiver.common_header(*rec) + c.body;
        EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_DEFAULT, &rc), want);
        EXPECT_EQ(rc, static_cast<int>(want.size()));
    }
}

TEST_F(NatReformat, DsLiteHeaderAndBody)
{
    auto rec = stored_record(0x4608362b, ds_lite_record(2));
    rec->hdr.severity = 2;  // the header takes the id's default severity instead
    int rc;
    // 134 is 16 times 8 plus 6. Had the stored severity of 2 been used, the message would begin
    // with 130.
    const std::string want = "<134>Nov 15 08:13:20 fw1 4608362b Traffic@flowd: DS LITE session start 6  " SRC4
                             "  2001:DB8:A::1  " TRANS4 "  40000  8080  " DST4 "  80\n";
    EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_DEFAULT, &rc), want);
    EXPECT_EQ(rc, static_cast<int>(want.size()));

    // An address of another family prints "unknown"; the facility sets the priority.
    rec = stored_record(0x4608362b, ds_lite_record(0));
    // Facility 23 gives 23 times 8 plus 6, which is 190. The record was stored afresh, so the
    // severity set above plays no part here.
    receiver.server.facility = 23;
    EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_DEFAULT),
              "<190>Nov 15 08:13:20 fw1 4608362b Traffic@flowd: DS LITE session start "
              "6  unknown  2001:DB8:A::1  " TRANS4 "  40000  8080  " DST4 "  80\n");
}

TEST_F(NatReformat, PortBlockDefaultFormat)
{
    // Allocation messages carry the protocol, the subscriber, the translated address and the
    // block's two ends. Session messages carry the subscriber's port 40000 and the translated port
    // 1030 instead, then the destination and its port. The exhaustion ids begin with 132, severity
    // 4, where the others have 134.
    const struct {
        uint32_t log_id;
        const char *subscriber6;
        const char *message;
    } cases[] = {
        {0x4424360e, nullptr, "<134> 1 2023 Nov 15 08:13:20 fw1 - - NAT444:userbasedA [6 10.0.0.1 - 1.1.1.1 - 1024 2047]\n"},
        {0x44243410, nullptr, "<132> 1 2023 Nov 15 08:13:20 fw1 - - NAT444:userbasedE [6 10.0.0.1 - 1.1.1.1 - 1024 2047]\n"},
        {0x44243612, nullptr,
         "<134> 1 2023 Nov 15 08:13:20 fw1 - - NAT444:sessionbasedW [6 10.0.0.1 - 1.1.1.1 40000 1030 - 8.8.8.8 53]\n\n"},
        {0x44243652, "2001:db8::a", "<134> 1 2023 Nov 15 08:13:20 fw1 - - NAT664:PortW [6 2001:DB8::A - 1.1.1.1 - 1024 2047]\n"},
        {0x44243453, "2001:db8::a",
         "<132> 1 2023 Nov 15 08:13:20 fw1 - - NAT664:userbasedE [6 2001:DB8::A - 1.1.1.1 - 1024 2047]\n"},
        {0x44243654, "2001:db8::a",
         "<134> 1 2023 Nov 15 08:13:20 fw1 - - NAT664:sessionbasedA [6 2001:DB8::A - 1.1.1.1 40000 1030 - "
         "64:FF9B::808:808 53]\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.log_id);
        auto rec = stored_record(c.log_id, port_block_record(c.log_id, c.subscriber6));
        int rc;
        EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_DEFAULT, &rc), c.message);
        // The result is the text's length without the closing NUL, the same count as strlen.
        EXPECT_EQ(rc, static_cast<int>(std::strlen(c.message)));
    }

    // A NAT664 address of another family prints "unknown".
    TrafficRecord r = port_block_record(0x44243651, "2001:db8::a");
    // Only the source family is changed. The destination keeps family 10, but this message does
    // not print it, so one "unknown" is expected.
    r.src_family = 0;
    auto rec = stored_record(0x44243651, r);
    EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_DEFAULT),
              "<134> 1 2023 Nov 15 08:13:20 fw1 - - NAT664:PortA [6 unknown - 1.1.1.1 - 1024 2047]\n");
}

// The CUCC bodies print the record time; session end the seconds since begin_time.
TEST_F(NatReformat, PortBlockCuccFormat)
{
    // Fields are separated by bars and no newline ends the message. The session end row starts
    // with 100, which is 1700007200 less the begin_time of 1700007100. The session rows print the
    // translated port 1030 and leave out the subscriber's port 40000.
    const std::pair<uint32_t, const char *> cases[] = {
        {0x4424360e, "<134> 1 192.0.2.1 2023 Nov 15 08:13:20 QX-8100 NAT444:PortA 1700007200|10.0.0.1|1.1.1.1|1024|2047"},
        {0x44243410,
         "<132> 1 192.0.2.1 2023 Nov 15 08:13:20 QX-8100 NAT444:userbasedE 1700007200|10.0.0.1|1.1.1.1|1024|2047"},
        {0x44243611,
         "<134> 1 192.0.2.1 2023 Nov 15 08:13:20 QX-8100 NAT444:SessionA 1700007200|0|10.0.0.1|1.1.1.1|1030|8.8.8.8|53|6"},
        {0x44243612,
         "<134> 1 192.0.2.1 2023 Nov 15 08:13:20 QX-8100 NAT444:SessionW 100|1700007200|10.0.0.1|1.1.1.1|1030|8.8.8.8|53|6"},
    };
    for (const auto &[id, message] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        auto rec = stored_record(id, port_block_record(id));
        int rc;
        EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_CUCC, &rc), message);
        EXPECT_EQ(rc, static_cast<int>(std::strlen(message)));
    }
    // No CUCC form for NAT664 or NAT logs: a server without the standard form gets nothing.
    int rc;
    auto rec = stored_record(0x44243651, port_block_record(0x44243651, "2001:db8::a"));
    EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_CUCC, &rc), "");
    EXPECT_EQ(rc, -1);
    rec = stored_record(0x4608362f, nat_record(3, 6));
    EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_CUCC, &rc), "");
    EXPECT_EQ(rc, -1);

    // The header builder names a missing application "-".
    char out[128];
    // The builders are called directly here, because the receiver used for the other cases has an
    // application name.
    EXPECT_GT(
        zr_syslog_generate_syslog_nat444_hdr_msg_for_cucc(out, sizeof out, 0x4424360e, &receiver.tm, "", "192.0.2.9"),
        0);
    EXPECT_STREQ(out, "<134> 1 192.0.2.9 2023 Nov 15 08:13:20 - NAT444:PortA ");
    // Twenty bytes cannot hold this header. A header that does not fit is an error, unlike a body,
    // which is cut.
    EXPECT_EQ(zr_syslog_generate_syslog_nat444_hdr_msg(out, 20, 0x4424360e, &receiver.tm, "fw1"), -1);
}

// A callback handed a record of another form renders nothing.
TEST_F(NatReformat, RecordsOfAnotherFormRenderNothing)
{
    // Each reformatter is paired with an id that belongs to a different one. The dispatch looks
    // callbacks up by id and would not make these pairs, so they are called directly.
    const std::pair<zr_log_reformat_cb, uint32_t> cases[] = {
        {zr_syslog_traffic_snat_expand_log_reformat, 0x4608362d},   // source NAT with an IPv6 side
        {zr_syslog_traffic_snat_ipv6_log_reformat, 0x4608362e},     // destination NAT
        {zr_syslog_traffic_dnat_ipv6_log_reformat, 0x46083641},     // source-translating
        {zr_syslog_traffic_nat_ds_lite_log_reformat, 0x4608362f},
        {zr_syslog_traffic_snat_ipv6_log_reformat, 0x44243640},     // a session log
        {zr_syslog_traffic_nat444_user_alloc_port_log_reformat, 0x44243611},
        {zr_syslog_traffic_nat444_session_start_log_reformat, 0x44243654},
        {zr_syslog_traffic_nat664_user_alloc_port_log_reformat, 0x4424360e},
        {zr_syslog_traffic_nat444_session_start_log_reformat_cucc, 0x44243612},
        {zr_syslog_traffic_nat444_user_alloc_port_log_reformat_cucc, 0x44243652},
    };
    char out[1024];
    for (const auto &[cb, id] : cases) {
        // The same record contents are stored in each case, so the id is what makes the callback
        // decline.
        auto rec = stored_record(id, nat_record(3, 6));
        zr_reformat_ctx_t ctx = receiver.context(*rec);
        // The result is 0 and not -1: the record is sound, it just belongs to another callback.
        EXPECT_EQ(cb(&ctx, out, sizeof out, 4, 0), 0) << std::hex << id;
    }
    // Each form's own callback does render it.
    auto rec = stored_record(0x46083631, nat_record(3, 6));
    zr_reformat_ctx_t ctx = receiver.context(*rec);
    EXPECT_GT(zr_syslog_traffic_snat_ipv6_log_reformat(&ctx, out, sizeof out, 4, 0), 0);
}

TEST_F(NatReformat, StoredRecordWithoutAWholeRecordIsRefused)
{
    // Each row lies one past a limit: a private part one byte short of a record, a text one byte
    // shorter than its private part, and a text one byte over the maximum. The brace
    // initialisation accepts the signed kRecord because it is a compile-time constant whose value
    // fits.
    const struct {
        uint32_t private_len;
        uint32_t text_len;  // 0: keep the stored one
    } lengths[] = {
        {kRecord - 1, 0},
        {kRecord, kRecord - 1},                // the private part runs past the text
        {kRecord, 0u + ZR_LOG_TEXT_SIZE + 1},  // more text than a record holds
    };
    // Each callback gets an id of its own form. With a foreign id it could answer 0 for the form,
    // and the -1 for the lengths would not be tested.
    const std::pair<zr_log_reformat_cb, uint32_t> callbacks[] = {
        {zr_syslog_traffic_snat_expand_log_reformat, 0x4608362f},
        {zr_syslog_traffic_dnat_source_trans_6to4_log_reformat, 0x46083640},
        {zr_syslog_traffic_nat_ds_lite_log_reformat, 0x4608362b},
        {zr_syslog_traffic_nat444_user_alloc_port_log_reformat, 0x44243410},
        {zr_syslog_traffic_nat664_session_start_log_reformat, 0x44243655},
        {zr_syslog_traffic_nat444_session_end_log_reformat_cucc, 0x44243612},
    };
    char out[2048];
    for (const auto &l : lengths)
        for (const auto &[cb, id] : callbacks) {
            SCOPED_TRACE(testing::Message() << l.private_len << "/" << l.text_len << " " << std::hex << id);
            // A port-block record is stored even under the NAT and DS-Lite ids. Its contents do
            // not matter, as the lengths alone have to cause the refusal.
            auto rec = stored_record(id, port_block_record(id));
            // The lengths are changed after the record has been stored whole, so only what the
            // header claims is wrong.
            rec->hdr.private_len = l.private_len;
            if (l.text_len != 0) rec->hdr.text_len = l.text_len;
            zr_reformat_ctx_t ctx = receiver.context(*rec);
            EXPECT_EQ(cb(&ctx, out, sizeof out, 4, 0), -1);
        }
    // The dispatch refuses the lying lengths before any callback.
    auto rec = stored_record(0x4608362f, nat_record(3, 6));
    rec->hdr.private_len = rec->hdr.text_len + 1;
    EXPECT_EQ(receiver.render(*rec, ZR_FORMAT_DEFAULT), "");
}

// A body longer than the room after the header is cut; the result counts what was written.
TEST_F(NatReformat, BodiesAreCutToTheRoom)
{
    auto rec = stored_record(0x4608362f, nat_record(3, 6));
    zr_reformat_ctx_t ctx = receiver.context(*rec);
    const std::string header = receiver.common_header(*rec);
    const int h = static_cast<int>(header.size());
    // Sized to exactly the room passed to the callback, so there is no spare space behind it to
    // hide a write past the end.
    std::vector<char> out(h + 12);
    // Of the 12 bytes after the header, 11 hold "NAT: in-if " and the last holds the NUL. The
    // result is h + 11, the characters written, and not the length the whole body would have had,
    // as snprintf would report.
    EXPECT_EQ(zr_syslog_traffic_snat_expand_log_reformat(&ctx, out.data(), h + 12, 4, 0), h + 11);
    // The string is read up to its NUL, so this also checks that the cut text is terminated.
    EXPECT_EQ(std::string(out.data()), header + "NAT: in-if ");

    rec = stored_record(0x4424360e, port_block_record(0x4424360e));
    // The context was made from the previous record, so it has to be made again once rec is
    // replaced.
    ctx = receiver.context(*rec);
    const std::string pb = "<134> 1 2023 Nov 15 08:13:20 fw1 - - NAT444:userbasedA ";
    // Four bytes after the header leave room for the three characters "[6 " and the NUL.
    const int size = static_cast<int>(pb.size()) + 4;
    EXPECT_EQ(zr_syslog_traffic_nat444_user_alloc_port_log_reformat(&ctx, out.data(), size, 4, 0), size - 1);
    EXPECT_EQ(std::string(out.data()), pb + "[6 ");
    // No room for the header: nothing.
    EXPECT_EQ(zr_syslog_traffic_nat444_user_alloc_port_log_reformat(&ctx, out.data(), 10, 4, 0), -1);
    // The buffer is as small as in the call above, yet the result is 0 instead of -1, so the form
    // is judged before the room.
    EXPECT_EQ(zr_syslog_traffic_nat_ds_lite_log_reformat(&ctx, out.data(), 10, 4, 0), 0);  // not its form
}

}  // namespace
