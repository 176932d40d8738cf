// Session logs for remote servers: stored records rendered through the
// server-format dispatch in the default, ZTNA, SGCC S5000 and S6000 formats,
// and the partner key=value form.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/session_records.hpp"

namespace {

using zr::test::set_ipv4;
using zr::test::set_text;
using zr::TrafficRecord;

// Offset of the local text within a stored record's text area, and the private length a valid
// stored session log states.
constexpr int kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;
constexpr int kOut = ZR_MESSAGE_BUF_SIZE;
constexpr uint32_t kTraffic = 3;  // log type
// The record's clock: 2023-11-15 00:13:20 UTC, broken down in a zone 8 hours east
// (08:13:20), while the process runs in UTC, so shifted times show which clock
// they come from.
constexpr int64_t kRecordTime = 1700007200;
// Equals 1700000000, which is 22:13:20 of the previous day on the process clock, so a text
// rendered in the wrong zone differs in both date and hour.
constexpr int64_t kStart = kRecordTime - 7200;  // 06:13:20 on the record's clock
constexpr int64_t kClose = kRecordTime + 3600;  // 09:13:20

// A complete TCP session in which just the action varies, since the action decides which text is
// rendered. The user members stay empty and print as "-".
TrafficRecord ipv4_session(uint16_t action) {
    TrafficRecord r = zr::test::zero_record();
    r.src_family = r.dst_family = ZR_TRAFFIC_FAMILY_IPV4;
    set_ipv4(r.src_addr, 0x0A000001u);
    set_ipv4(r.dst_addr, 0x0A000002u);
    r.src_port = 1000;
    r.dst_port = 80;
    r.protocol = 6;
    r.subtype = 1;
    auto &s = r.session;
    s.policy_id = 21;
    s.action = action;
    s.app_id = 1;  // HTTP
    set_text(s.src_label, "in");
    set_text(s.dst_label, "out");
    set_text(s.vr_name, "trust-vr");
    s.tx_packets = 2;
    s.tx_bytes = 100;
    s.rx_packets = 4;
    s.rx_bytes = 300;
    s.start_time = kStart;
    s.close_time = kClose;
    set_text(s.end_detail, "closed");
    set_text(s.src_zone, "trust");
    set_text(s.dst_zone, "untrust");
    set_text(s.rule_name, "web");
    return r;
}

// Replaces both addresses and keeps the rest of the session. inet_pton writes all 16 bytes, so
// nothing of the IPv4 values remains. A failed ASSERT leaves this helper but not the test that
// called it.
void make_ipv6(TrafficRecord &r) {
    r.src_family = r.dst_family = ZR_TRAFFIC_FAMILY_IPV6;
    ASSERT_EQ(inet_pton(AF_INET6, "2001:db8::1", r.src_addr), 1);
    ASSERT_EQ(inet_pton(AF_INET6, "2001:db8::2", r.dst_addr), 1);
}

// stored() builds a log record, render() sends it through the dispatch for a chosen server format,
// and context() prepares a direct call of one callback. All share server and tm, which are fresh
// for each test but keep changes within one.
class SessionReformat : public testing::Test {
protected:
    static void SetUpTestSuite() {
        zr::test::use_utc();
        // The callback table has to exist before the modules are initialised, because the lookups
        // in these tests find what the modules registered in it.
        ASSERT_EQ(zr_syslog_log_cb_hashtbl_init(), 0);
        zr_syslog_all_pluggable_module_init();
    }

    void SetUp() override {
        // Adding 8 hours before gmtime_r yields the broken-down time 08:13:20. gmtime_r leaves the
        // offset at zero, so the offset is then set by hand to agree with it.
        const time_t shifted = static_cast<time_t>(kRecordTime + 8 * 3600);
        gmtime_r(&shifted, &tm);
        tm.tm_gmtoff = 8 * 3600;
        // Together with severity 6 this gives the syslog priority in the headers: 23 * 8 + 6 =
        // 190.
        server.facility = 23;
        // The SGCC S6000 header is built from this address and the MAC below, and its test passes
        // the same values to the header generator.
        std::strcpy(server.device_ipv4, "192.0.2.1");
        const uint8_t mac[6] = {0x00, 0x1c, 0x54, 0xab, 0xcd, 0xef};
        std::memcpy(server.device_mac, mac, sizeof mac);
    }

    // A stored session log as the log daemon keeps it: record, then its local text.
    std::unique_ptr<zr_log_record_t> stored(uint32_t log_id, const TrafficRecord &r) {
        // Returns an owning pointer. A context made from the record keeps a raw pointer to it, so
        // assigning a new record to the same variable calls for a new context.
        auto rec = std::make_unique<zr_log_record_t>();
        std::memset(rec.get(), 0, sizeof *rec);
        rec->hdr.magic = ZR_LOG_MAGIC;
        rec->hdr.log_id = log_id;
        rec->hdr.sender_app_id = 25;
        rec->hdr.severity = 6;
        rec->hdr.private_len = kRecord;
        std::memcpy(rec->text, &r, sizeof r);
        // The local text is rendered on the process clock, in UTC. A remote text that showed these
        // times would have been copied instead of rendered from the record.
        const int n = logd_traffic_session_get_log_msg_str(log_id, &r, rec->text + kRecord, 512);
        // The generator may return 0 or -1; max keeps at least one byte of text behind the record,
        // so the stated length always exceeds kRecord before termination.
        rec->hdr.text_len = zr_log_text_terminate(rec->text, static_cast<uint32_t>(kRecord + std::max(n, 1)));
        return rec;
    }

    // The dispatch for a server of format type ft; rc receives its result.
    std::string render(const zr_log_record_t &rec, uint16_t ft, int *rc = nullptr, uint8_t short_header = 0) {
        // Stays set in the shared server configuration until the next render() call.
        server.format_type = ft;
        // Zeroed first, so reading the buffer as a string is defined even when the dispatch writes
        // nothing.
        std::vector<char> out(kOut, '\0');
        const int n = zr_fill_standard_log_2_buff(kTraffic, &rec, out.data(), "SN0001", "", "fw1", "tag", &tm,
                                                  static_cast<time_t>(kRecordTime), &server, short_header);
        if (rc) *rc = n;
        // Checked on every render: the result equals the length of the message, and a negative
        // result must leave the buffer empty.
        EXPECT_EQ(n < 0 ? 0u : static_cast<size_t>(n), std::strlen(out.data()));
        return out.data();
    }

    // Takes the expected header from the generator itself, so the body tests do not depend on its
    // layout. The exact header texts are pinned in EveryCommonHeaderFormThroughTheDispatch. The
    // names passed here match those in render() and context().
    std::string common_header(const zr_log_record_t &rec) {
        char out[512];
        const int h = zr_syslog_generate_common_hdr_msg(out, sizeof out, &rec, kTraffic, 0, 0, 23, &tm, 0, "SN0001", "",
                                                        "tag", "fw1", 0);
        EXPECT_GT(h, 0);
        return out;
    }

    // A context as the dispatch builds it, for the callbacks called directly.
    zr_reformat_ctx_t context(const zr_log_record_t &rec) {
        // Holds pointers to the caller's record and to the fixture's server, so later changes to
        // either are seen. The broken-down time is copied, so a change to tm after this call is
        // not.
        zr_reformat_ctx_t ctx;
        std::memset(&ctx, 0, sizeof ctx);
        ctx.record = &rec;
        ctx.log_type = kTraffic;
        ctx.record_tm = tm;
        ctx.record_time = kRecordTime;
        std::strcpy(ctx.host_name, "fw1");
        std::strcpy(ctx.serial_number, "SN0001");
        std::strcpy(ctx.device_tag, "tag");
        ctx.server = &server;
        return ctx;
    }

    // The record's clock as the header prints it. Tests may alter the day or the offset to reach
    // other header forms.
    std::tm tm{};
    zr_log_server_cfg_t server{};
};

// Common part of the end texts without a user clause. The prefix before it and the closing words
// after it are left to the tests, because the id and the action decide them.
const std::string kEndBody =
    "10.0.0.1:1000(in)->10.0.0.2:80(out), APP/Protocol HTTP/TCP, vr trust-vr, policy 21, send packets 2, send bytes "
    "100, receive packets 4, receive bytes 300, zone from trust to untrust, start time 2023-11-15 06:13:20, close time "
    "2023-11-15 09:13:20, ";

// Start and close times must read 06:13:20 and 09:13:20 here, while the local text stored in the
// same record has them in UTC.
TEST_F(SessionReformat, DefaultFormatEndTextsOnTheRecordClock)
{
    auto rec = stored(0x4424363d, ipv4_session(7));
    int rc;
    const std::string msg = render(*rec, ZR_FORMAT_DEFAULT, &rc);
    const std::string want =
        common_header(*rec) +
        "LONG LIFETIME SESSION: 10.0.0.1:1000(in)->10.0.0.2:80(out), APP/Protocol HTTP/TCP, vr trust-vr, policy 21, "
        "user -@-, host -, mac , send packets 2, send bytes 100, receive packets 4, receive bytes 300, zone from trust "
        "to untrust, start time 2023-11-15 06:13:20, close time 2023-11-15 09:13:20, long lifetime session end, "
        "closed\n";
    EXPECT_EQ(msg, want);
    EXPECT_EQ(rc, static_cast<int>(want.size()));

    // The same ids without (0x44243637) and with (0x44243641) the user clause.
    rec = stored(0x44243637, ipv4_session(3));
    EXPECT_EQ(render(*rec, ZR_FORMAT_DEFAULT), common_header(*rec) + "SESSION: " + kEndBody + "session end, closed\n");
    TrafficRecord user = ipv4_session(3);
    set_text(user.a3user, "alice");
    // Only the user name is set, so the server half of alice@- still falls back to "-".
    rec = stored(0x44243641, user);
    EXPECT_NE(render(*rec, ZR_FORMAT_DEFAULT).find("policy 21, user alice@-, host -, mac , send packets"),
              std::string::npos);
}

// One stored session log behind each form of the common header. "{usec}"
// stands for the six microsecond digits, which come from the current time.
TEST_F(SessionReformat, EveryCommonHeaderFormThroughTheDispatch)
{
    // Each row lists the server's header settings, the short-header flag, the record clock's
    // offset and the header they must give. The clock digits are 08:13:20 in every timed row: the
    // offset is printed or turned into Z, but not applied to the time. 19800 seconds print as
    // +05:30 and -12600 as -03:30.
    const struct {
        const char *name;
        uint32_t header_style, header_flags, compact_id_high;
        uint8_t short_header;
        long gmtoff;
        const char *header;
    } forms[] = {
        {"BSD, the day padded by %2d", 0, 0, 0, 0, 28800, "<190>Nov  5 08:13:20 SN0001(tag)"},
        {"RFC 3339 east", 0, 1, 0, 0, 19800, "<190>2023-11-05T08:13:20.{usec}+05:30 SN0001(tag)"},
        {"RFC 3339 west", 0, 1, 0, 0, -12600, "<190>2023-11-05T08:13:20.{usec}-03:30 SN0001(tag)"},
        {"RFC 3339 UTC", 0, 1, 0, 0, 0, "<190>2023-11-05T08:13:20.{usec}Z SN0001(tag)"},
        {"short, with the host name", 0, 0, 0, 1, 28800, "<190>Nov  5 08:13:20 fw1"},
        {"host and priority tag", 0, 2, 0, 0, 28800, "<190>Nov  5 08:13:20 SN0001(tag)[h:fw1][p:6]"},
        {"compact", 4, 3, 1, 0, 28800, "<190>Nov  5 08:13:20 65541"},
    };
    // A session start text carries no times, so changing the offset from row to row affects the
    // header alone.
    const std::string tail =
        " 44243640 Traffic@flowd: SESSION: 10.0.0.1:1000(in)->10.0.0.2:80(out), Protocol TCP, vr trust-vr, policy "
        "21, user -@-, host -, mac , zone from trust to untrust, session start\n";
    auto rec = stored(0x44243640, ipv4_session(2));
    // Shows in the compact row, where the number is the high part times 65536 plus this id: 1 *
    // 65536 + 5 = 65541.
    rec->hdr.vsys_id = 5;
    // A one-digit day separates the two paddings: a blank in "Nov  5" and a zero in "2023-11-05".
    tm.tm_mday = 5;
    for (const auto &f : forms) {
        SCOPED_TRACE(f.name);
        // All settings are assigned in every round, because server and tm keep their values from
        // the previous row.
        server.header_style = f.header_style;
        server.header_flags = f.header_flags;
        server.compact_id_high = f.compact_id_high;
        tm.tm_gmtoff = f.gmtoff;
        int rc;
        const std::string msg = render(*rec, ZR_FORMAT_DEFAULT, &rc, f.short_header);
        EXPECT_EQ(rc, static_cast<int>(msg.size()));

        const std::string want = f.header + tail;
        const size_t usec = want.find("{usec}");
        // Rows without the marker have a fully known header and are compared as a whole.
        if (usec == std::string::npos) {
            EXPECT_EQ(msg, want);
            continue;
        }
        // The marker is six characters long, as are the digits it stands for, so offsets in want
        // and in msg agree.
        const std::string after = want.substr(usec + 6);
        // ASSERT rather than EXPECT: substr below throws when its start lies beyond the end of a
        // shorter message.
        ASSERT_EQ(msg.size(), usec + 6 + after.size()) << msg;
        EXPECT_EQ(msg.substr(0, usec), want.substr(0, usec));
        // npos means that no character other than a digit was found among the six.
        EXPECT_EQ(msg.substr(usec, 6).find_first_not_of("0123456789"), std::string::npos) << msg;
        EXPECT_EQ(msg.substr(usec + 6), after);
    }
}

TEST_F(SessionReformat, DefaultFormatShortAndAclTexts)
{
    TrafficRecord r = ipv4_session(2);
    r.protocol = 1;
    r.icmp_type = 8;
    // The thread's type differs from the record's 8, so ECHO_REQUEST has to come from the stored
    // record.
    zr_syslog_set_icmp_type(0);
    auto rec = stored(0x44243640, r);
    EXPECT_EQ(render(*rec, ZR_FORMAT_DEFAULT),
              common_header(*rec) +
                  "SESSION: 10.0.0.1:1000(in)->10.0.0.2:80(out), Protocol ICMP: ECHO_REQUEST, vr trust-vr, policy 21, "
                  "user -@-, host -, mac , zone from trust to untrust, session start\n");

    r = ipv4_session(8);
    make_ipv6(r);
    // The labels "in" and "out" are still set in the record, but the ACL text prints neither them
    // nor the router, policy and zones.
    set_text(r.session.acl_profile, "acl-a");
    r.session.acl_sequence = 4;
    rec = stored(0x44243646, r);
    EXPECT_EQ(render(*rec, ZR_FORMAT_DEFAULT),
              common_header(*rec) + "SESSION: [2001:DB8::1]:1000->[2001:DB8::2]:80, Protocol TCP, acl-profile acl-a, "
                                    "sequence 4, acl profile pass\n");
}

// Every session id's format callback, and each reformatter under exactly its
// (destination key, format type) keys: 28 format and 44 reformat registrations.
TEST_F(SessionReformat, RegistrationsOfEverySessionId)
{
    const uint32_t session_ids[] = {
        0x4424360b, 0x4424360c, 0x44243613, 0x44243618, 0x44243619, 0x44243625, 0x44243627, 0x44243633, 0x44243634,
        0x44243635, 0x44243636, 0x44243637, 0x4424363d, 0x4424363e, 0x4424363f, 0x44243640, 0x44243641, 0x44243646,
        0x44243657, 0x44243658, 0x44243659, 0x4424365a, 0x4424365b, 0x4424365c, 0x4424365d, 0x4424365e, 0x4424365f,
        0x44243660};
    // Lets expected() state each reformatter's ids as a plain list.
    auto in = [](std::initializer_list<uint32_t> ids, uint32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // Restates the registration rules by hand. Over the 28 ids they give 18 default, 10 ZTNA, 4
    // S6000, 2 S5000 and 10 key=value entries, which add up to 44.
    auto expected = [&](uint32_t id, uint32_t dest, uint32_t ft) -> zr_log_reformat_cb {
        if (dest == ZR_DEST_STANDARD && ft == ZR_FORMAT_DEFAULT && id <= 0x44243646)
            return zr_syslog_traffic_session_log_reformat;
        if (dest == ZR_DEST_STANDARD && ft == ZR_FORMAT_ZTNA && id >= 0x44243657)
            return zr_syslog_ztna_traffic_session_log_reformat;
        if (dest == ZR_DEST_STANDARD && ft == ZR_FORMAT_SGCC_S6000 &&
            in({0x4424363e, 0x44243640, 0x44243634, 0x44243636}, id))
            return zr_syslog_sgcc6000_traffic_session_log_reformat;
        if (dest == ZR_DEST_STANDARD && ft == ZR_FORMAT_SGCC_S5000 && in({0x44243640, 0x44243636}, id))
            return zr_syslog_sgcc5000_traffic_session_log_reformat;
        if (dest == ZR_DEST_KV && ft == ZR_FORMAT_DEFAULT &&
            in({0x44243636, 0x44243634, 0x44243635, 0x44243637, 0x44243633, 0x44243640, 0x4424363e, 0x4424363f,
                0x44243641, 0x4424363d},
               id))
            return zr_syslog_traffic_session_log_reformat_for_orlan;
        return nullptr;
    };
    // The CUCC format is included although expected() has no rule for it: every session id must
    // come back as nullptr there.
    const std::pair<uint32_t, uint32_t> keys[] = {{ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT},
                                                  {ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000},
                                                  {ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S6000},
                                                  {ZR_DEST_STANDARD, ZR_FORMAT_CUCC},
                                                  {ZR_DEST_STANDARD, ZR_FORMAT_ZTNA},
                                                  {ZR_DEST_KV, ZR_FORMAT_DEFAULT}};
    int reformat_count = 0;
    for (uint32_t id : session_ids) {
        EXPECT_EQ(zr_syslog_loopup_log_format_cb(id), zr_syslog_traffic_session_log_format) << std::hex << id;
        for (const auto &[dest, ft] : keys) {
            const zr_log_reformat_cb want = expected(id, dest, ft);
            // Compares the pointers for all pairs, so a registration under a wrong key fails just
            // as a lacking one does.
            EXPECT_EQ(zr_syslog_lookup_log_reformat_cb(id, dest, ft), want)
                << std::hex << id << std::dec << " key " << dest << " format " << ft;
            reformat_count += want != nullptr;
        }
    }
    // Counts what expected() asks for, so a slip in its rules or in the id list is noticed even
    // where the lookups agree with it.
    EXPECT_EQ(reformat_count, 44);
}

// These ids are registered for the default format, yet the reformatter answers 0, meaning nothing
// to send, as opposed to -1 for a record it refuses.
TEST_F(SessionReformat, IdsWithoutADefaultFormRenderNothing)
{
    for (uint32_t id : {0x4424360bu, 0x4424360cu, 0x44243613u, 0x44243618u, 0x44243619u, 0x44243625u, 0x44243627u}) {
        auto rec = stored(id, ipv4_session(3));
        // Rules out the trivial reason for an empty result: the record does hold a local text, and
        // the reformatter still leaves it alone.
        ASSERT_GT(rec->hdr.text_len, static_cast<uint32_t>(kRecord + 1));  // the local text exists
        int rc = -2;
        EXPECT_EQ(render(*rec, ZR_FORMAT_DEFAULT, &rc), "");
        EXPECT_EQ(rc, 0) << std::hex << id;
    }
    // A ZTNA id to a default server, a default id to the ZTNA callback.
    auto rec = stored(0x4424363d, ipv4_session(3));
    zr_reformat_ctx_t ctx = context(*rec);
    char out[1024];
    // The last two arguments are the destination key and the format type. The callback goes by the
    // record's id and gives 0 for one that is not its own.
    EXPECT_EQ(zr_syslog_ztna_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 5), 0);
    rec = stored(0x4424365a, ipv4_session(3));
    // Built again because the previous record was freed when rec received the new one.
    ctx = context(*rec);
    EXPECT_EQ(zr_syslog_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 0), 0);
}

TEST_F(SessionReformat, ZtnaFormat)
{
    TrafficRecord r = ipv4_session(3);
    r.session.policy_type = 0;  // printed whatever it is
    auto rec = stored(0x4424365a, r);
    // Shows the id's LONG LIFETIME prefix with the closing words of action 3, and the policy as
    // rule name and id, web(21), with no user clause.
    EXPECT_EQ(render(*rec, ZR_FORMAT_ZTNA),
              common_header(*rec) +
                  "LONG LIFETIME SESSION: 10.0.0.1:1000(in)->10.0.0.2:80(out), APP/Protocol HTTP/TCP, vr trust-vr, "
                  "policy type 0, policy web(21), send packets 2, send bytes 100, receive packets 4, receive bytes "
                  "300, zone from trust to untrust, start time 2023-11-15 06:13:20, close time 2023-11-15 09:13:20, "
                  "session end, closed\n");

    // No ACL text in this format: actions 8 and 9 read "policy default" in the short text.
    r = ipv4_session(9);
    r.session.policy_type = 2;
    // This id does have the user clause, and unlike an ACL text the result keeps labels, router
    // and zones.
    rec = stored(0x44243657, r);
    EXPECT_EQ(render(*rec, ZR_FORMAT_ZTNA),
              common_header(*rec) + "SESSION: 10.0.0.1:1000(in)->10.0.0.2:80(out), Protocol TCP, vr trust-vr, policy "
                                    "type 2, policy web(21), user -@-, host -, mac , zone from trust to untrust, "
                                    "policy default\n");
}

// The header is kept whole and the body gives way when the buffer is short.
TEST_F(SessionReformat, BodyIsCutToTheRoomAfterTheHeader)
{
    auto rec = stored(0x4424363d, ipv4_session(7));
    zr_reformat_ctx_t ctx = context(*rec);
    const int h = static_cast<int>(common_header(*rec).size());
    // Allocated at exactly the capacity passed below, so a write past the limit would leave the
    // allocation and a memory checker could see it.
    std::vector<char> out(h + 10);
    // Ten bytes after the header hold nine characters and the NUL, which gives "LONG LIFE".
    EXPECT_EQ(zr_syslog_traffic_session_log_reformat(&ctx, out.data(), h + 10, 4, 0), h + 9);
    EXPECT_EQ(std::string(out.data()), common_header(*rec) + "LONG LIFE");
}

// Every reformatter has to check the stated lengths before it reads the session record out of the
// text area, and to answer -1 when they do not fit.
TEST_F(SessionReformat, StoredRecordWithoutAWholeSessionRecordIsRefused)
{
    // Stated lengths (0: keep the stored one) of records that carry no whole
    // session record within their text.
    const struct {
        uint32_t private_len;
        uint32_t text_len;
    } lengths[] = {
        {kRecord - 1, 0},
        {kRecord, kRecord - 1},  // the private part runs past the text
        {kRecord, 0u + ZR_LOG_TEXT_SIZE + 1},  // more text than a record holds
    };
    for (const auto &l : lengths) {
        SCOPED_TRACE(testing::Message() << l.private_len << "/" << l.text_len);
        auto rec = stored(0x4424363d, ipv4_session(7));
        // The record is built valid first and then given wrong lengths, so the lengths are the one
        // reason for the refusal.
        rec->hdr.private_len = l.private_len;
        if (l.text_len != 0) rec->hdr.text_len = l.text_len;
        zr_reformat_ctx_t ctx = context(*rec);
        char out[2048];
        EXPECT_EQ(zr_syslog_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 0), -1);
        // The id is checked before the lengths, so a foreign id yields 0 even for a record with
        // bad lengths.
        EXPECT_EQ(zr_syslog_ztna_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 5), 0);  // not its id
        EXPECT_EQ(zr_syslog_traffic_session_log_reformat_for_orlan(&ctx, out, sizeof out, 12, 0), -1);
        // The two SGCC callbacks also return 0 for ids outside their lists. 0x44243640 is in both
        // lists, so the call gets as far as the length check. The context points to this record
        // and sees the change.
        rec->hdr.log_id = 0x44243640;
        EXPECT_EQ(zr_syslog_sgcc5000_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 1), -1);
        EXPECT_EQ(zr_syslog_sgcc6000_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 2), -1);
        // Likewise an id that the ZTNA callback does handle.
        rec->hdr.log_id = 0x44243657;
        EXPECT_EQ(zr_syslog_ztna_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 5), -1);
    }
}

// This form has no common header: the line carries its own time, from the record's clock, and the
// host name.
TEST_F(SessionReformat, SgccS5000Form)
{
    auto rec = stored(0x44243640, ipv4_session(2));
    int rc;
    const std::string want = "<0> 2023-11-15 08:13:20 fw1 FW 3 1 TCP 10.0.0.1 1000 10.0.0.2 80\n";
    EXPECT_EQ(render(*rec, ZR_FORMAT_SGCC_S5000, &rc), want);
    EXPECT_EQ(rc, static_cast<int>(want.size()));

    TrafficRecord r = ipv4_session(2);
    // IPv6 addresses are printed in brackets here, and protocol 47 is printed by name as GRE.
    make_ipv6(r);
    r.protocol = 47;
    rec = stored(0x44243636, r);
    EXPECT_EQ(render(*rec, ZR_FORMAT_SGCC_S5000), "<0> 2023-11-15 08:13:20 fw1 FW 3 1 GRE [2001:DB8::1] 1000 "
                                                  "[2001:DB8::2] 80\n");

    // Cut to fit, the newline always there.
    zr_reformat_ctx_t ctx = context(*rec);
    char out[40];
    // Of the 40 bytes one goes to the NUL. The remaining 39 hold the 38 characters up to GRE and
    // the newline, which takes the place of the blank that would follow.
    EXPECT_EQ(zr_syslog_sgcc5000_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 1), 39);
    EXPECT_EQ(std::string(out), "<0> 2023-11-15 08:13:20 fw1 FW 3 1 GRE\n");

    // Renders nothing in this form, although the S6000 form does accept the id.
    rec = stored(0x4424363e, ipv4_session(2));
    ctx = context(*rec);
    EXPECT_EQ(zr_syslog_sgcc5000_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 1), 0);
}

TEST_F(SessionReformat, SgccS6000Form)
{
    const std::string header = log_guodian_hdr_generate(2, "192.0.2.1", server.device_mac, &tm);
    // With an empty header the comparisons below would cover the body alone, so the test stops
    // here in that case.
    ASSERT_NE(header, "");
    // The action is 2 in all four records, so the last field depends on the id: '1' for the first
    // two and '0' for the others. The first element is written as std::pair so that the list's
    // type can be deduced.
    for (auto [id, last] : {std::pair{0x4424363eu, '1'}, {0x44243634u, '1'}, {0x44243640u, '0'}, {0x44243636u, '0'}}) {
        auto rec = stored(id, ipv4_session(2));
        int rc;
        const std::string want = header + "10.0.0.1|*1000|*10.0.0.2|*80|*TCP|*" + last + "\n";
        EXPECT_EQ(render(*rec, ZR_FORMAT_SGCC_S6000, &rc), want) << std::hex << id;
        EXPECT_EQ(rc, static_cast<int>(want.size()));
    }
    auto rec = stored(0x44243635, ipv4_session(2));
    zr_reformat_ctx_t ctx = context(*rec);
    char out[512];
    EXPECT_EQ(zr_syslog_sgcc6000_traffic_session_log_reformat(&ctx, out, sizeof out, 4, 2), 0);
}

// The key=value text has neither a header nor a closing newline, and its end form leaves out the
// rule name and the action.
TEST_F(SessionReformat, PartnerFormEndText)
{
    TrafficRecord r = ipv4_session(3);
    // The printer has to stop after four characters by the member's width, as there is no NUL to
    // stop at.
    std::memcpy(r.session.src_region_id, "ABCD", 4);  // fills its member: no NUL
    set_text(r.session.src_region_name, "Beijing");
    set_text(r.session.dst_region_id, "US");
    set_text(r.session.dst_region_name, "Ohio");
    auto rec = stored(0x44243641, r);
    const zr_log_reformat_cb cb = zr_syslog_lookup_log_reformat_cb(0x44243641, ZR_DEST_KV, 0);
    ASSERT_EQ(cb, zr_syslog_traffic_session_log_reformat_for_orlan);
    zr_reformat_ctx_t ctx = context(*rec);
    std::vector<char> out(kOut);
    // The printed id is a different one: a record stored as 0x44243641 goes out as 4424364f. The
    // times follow the record's clock, as in the default format.
    const std::string want =
        "log-id=4424364f, source-ip=10.0.0.1, source-port=1000, src-region-id=ABCD, src-region-name=Beijing, "
        "destination-ip=10.0.0.2, destination-port=80, dst-region-id=US, dst-region-name=Ohio, protocol=TCP, "
        "app=HTTP, send-bytes=100, send-packets=2, receive-bytes=300, receive-packets=4, start-time=2023-11-15 "
        "06:13:20, end-time=2023-11-15 09:13:20, source-zone=trust, destination-zone=untrust";
    EXPECT_EQ(cb(&ctx, out.data(), kOut, ZR_DEST_KV, 0), static_cast<int>(want.size()));
    EXPECT_EQ(std::string(out.data()), want);

    // The stored record keeps its id: another server still sees 0x44243641.
    EXPECT_EQ(rec->hdr.log_id, 0x44243641u);
    // The default format prints the id in its header, so the blanks around it keep the search from
    // matching other digits.
    EXPECT_NE(render(*rec, ZR_FORMAT_DEFAULT).find(" 44243641 "), std::string::npos);

    // Cut like the other forms: 20 bytes give 19 characters and a NUL, and the result is the
    // length written.
    EXPECT_EQ(cb(&ctx, out.data(), 20, ZR_DEST_KV, 0), 19);
    EXPECT_EQ(std::string(out.data()), want.substr(0, 19));
}

// Compared with the end form, this one adds the destination host, the rule name and the action,
// and drops counters and times. Addresses carry no brackets, empty regions keep their keys, and
// action 8 reads "policy default" instead of an ACL text.
TEST_F(SessionReformat, PartnerFormShortTextAndIds)
{
    TrafficRecord r = ipv4_session(8);
    make_ipv6(r);
    set_text(r.session.dst_host, "example.org");
    auto rec = stored(0x44243634, r);
    zr_reformat_ctx_t ctx = context(*rec);
    char out[1024];
    const std::string want =
        "log-id=4424364a, source-ip=2001:DB8::1, source-port=1000, src-region-id=, src-region-name=, "
        "destination-ip=2001:DB8::2, destination-port=80, dst-region-id=, dst-region-name=, dst-host=example.org, "
        "protocol=TCP, app=HTTP, rule-name=web, action=policy default, source-zone=trust, destination-zone=untrust";
    EXPECT_EQ(zr_syslog_traffic_session_log_reformat_for_orlan(&ctx, out, sizeof out, 12, 0),
              static_cast<int>(want.size()));
    EXPECT_EQ(std::string(out), want);

    // With 0x44243634 above and 0x44243641 in the previous test, these eight complete the ten ids
    // registered for the key=value destination.
    const std::pair<uint32_t, const char *> ids[] = {
        {0x4424363d, "44243647"}, {0x44243633, "44243648"}, {0x4424363e, "44243649"}, {0x4424363f, "4424364b"},
        {0x44243635, "4424364c"}, {0x44243640, "4424364d"}, {0x44243636, "4424364e"}, {0x44243637, "44243650"}};
    for (const auto &[stored_id, printed] : ids) {
        // The context points to this record, so changing the id here is enough and no new context
        // is needed.
        rec->hdr.log_id = stored_id;
        ASSERT_EQ(zr_syslog_lookup_log_reformat_cb(stored_id, ZR_DEST_KV, 0),
                  zr_syslog_traffic_session_log_reformat_for_orlan);
        ASSERT_GT(zr_syslog_traffic_session_log_reformat_for_orlan(&ctx, out, sizeof out, 12, 0), 0);
        // "log-id=" takes seven characters, and the id after it is eight hexadecimal digits.
        EXPECT_EQ(std::string(out).substr(7, 8), printed);
    }
    // An id without a partner id is an error here, -1, where the other reformatters return 0 for
    // an id they do not handle.
    rec->hdr.log_id = 0x44243618;
    EXPECT_EQ(zr_syslog_traffic_session_log_reformat_for_orlan(&ctx, out, sizeof out, 12, 0), -1);
}

// The bridge: a log composed by the format callback renders remotely from its record.
TEST_F(SessionReformat, ComposedRecordRendersThroughTheDispatch)
{
    // Assembled by hand instead of through stored(), because here the format callback itself has
    // to write the record and the local text.
    auto rec = std::make_unique<zr_log_record_t>();
    std::memset(rec.get(), 0, sizeof *rec);
    rec->hdr.magic = ZR_LOG_MAGIC;
    rec->hdr.log_id = 0x44243633;
    rec->hdr.severity = 6;
    uint32_t private_len = 0;
    // The same values as ipv4_session(3), passed as layout 3 arguments, so the shared kEndBody is
    // the expected text again.
    const int n = zr::test::format_session(0x44243633, rec->text, ZR_LOG_TEXT_SIZE, &private_len, 1u, "10.0.0.1",
                                           1000, "in", "10.0.0.2", 80, "out", 1, 6, 1, 21u, 3, 0, 0, 0, 0, "trust-vr",
                                           2u, 4u, uint64_t{100}, uint64_t{300}, "trust", "untrust", kStart, kClose,
                                           "closed", 0, "web");
    // More than kRecord means that a local text was written behind the record.
    ASSERT_GT(n, kRecord);
    // The length comes from the callback, and the reformatter checks it before it reads the
    // record, so this joins the composing and the rendering side.
    rec->hdr.private_len = private_len;
    rec->hdr.text_len = zr_log_text_terminate(rec->text, static_cast<uint32_t>(n));
    // The header is generated from the same record, so fields left at zero here, such as the
    // sender, agree on both sides.
    EXPECT_EQ(render(*rec, ZR_FORMAT_DEFAULT),
              common_header(*rec) + "LONG LIFETIME SESSION: " + kEndBody + "session end, closed\n");
}

}  // namespace
