// Address translation logs end to end: sent with zr_syslog, read back from the
// log FIFO as the log daemon reads them, and rendered again from the record
// that arrived, locally and for default and CUCC servers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/nat_records.hpp"
#include "support/send_env.hpp"

namespace {

using zr::TrafficRecord;
using zr::test::SendEnv;

// A text area holds the binary record in its first kRecord bytes and the text right behind it, so
// texts are read at this offset and the lengths the callbacks return include it.
constexpr int kRecord = ZR_TRAFFIC_LOG_HDR_SIZE;
constexpr int64_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC

// One log of each kind of callback. The callback called directly over the same
// arguments gives the record and text that must arrive; it reads the arguments
// by its layout, never the format string, so one placeholder format serves all.
struct SendCase {
    const char *name;
    uint32_t log_id;
    zr_log_format_cb callback;
    // Includes the closing newline, because its strlen is taken as exactly what the callback adds
    // to kRecord.
    const char *text;
    const char *rebuilt;       // the log daemon's text of the stored record, when not the text
    const char *default_body;  // the remote message after its header, for a default server
    const char *cucc;          // the whole CUCC message, or null when that server gets none
    // Both pointers come from lambdas without captures, the only kind that converts to a plain
    // function pointer. The log's arguments are therefore baked into the code of each case and not
    // kept in the struct.
    int (*send)();
    int (*format)(char *buf, int size, uint32_t *private_len);
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-extra-args"
// The argument list is expanded twice, once for the real send and once for the direct call, so the
// two cannot drift apart. Since the lambdas capture nothing, the arguments must be literals or
// constants such as kNow.
#define SEND_CASE(name, id, cb, text, rebuilt, body, cucc, ...)                                                 \
    SendCase                                                                                                    \
    {                                                                                                           \
        name, id, cb, text, rebuilt, body, cucc, [] { return zr_syslog(id, "nat", __VA_ARGS__); },             \
            [](char *buf, int size, uint32_t *private_len) {                                                    \
                return zr::test::call_format(cb, id, buf, size, private_len, "nat", __VA_ARGS__);               \
            }                                                                                                   \
    }

const SendCase kCases[] = {
    SEND_CASE("source NAT", 0x4608362f, zr_syslog_traffic_snat_expand_log_format,
              "NAT: in-if ge1, out-if ge2, src-zone trust, dst-zone untrust, 192.168.1.10:40000->10.0.0.80:80(TCP), "
              "snat to 203.0.113.5:8080, vr vr0, user alice@radius, host pc-7, rule 12, user-mac 001c-54ab-cdef\n",
              nullptr, nullptr, nullptr, "ge1", "ge2", "trust", "untrust", 0xC0A8010Au, "radius", "alice", "pc-7", 0x0A000050u,
              40000, 80, 6, "vr0", 3, 0xCB007105u, 8080, 12, "001c-54ab-cdef"),
    SEND_CASE("destination NAT with source translation, IPv6 to IPv4", 0x46083640,
              zr_syslog_traffic_dnat_source_trans_6to4_log_format,
              "NAT: in-if ge1, src-zone trust, [2001:DB8::10]:40000->[2001:DB8::80]:443(UDP), dnat to 10.0.0.5:8443, "
              "source-trans-to 198.51.100.7:9090, vr vr0, user -@-, host -, rule 7\n",
              "NAT: in-if ge1, src-zone trust, [2001:DB8::10]:40000->[2001:DB8::80]:443(UDP), dnat to 10.0.0.5:8443, "
              "source-trans to 198.51.100.7:9090, vr vr0, user -@-, host -, rule 7\n",
              nullptr, nullptr, "ge1", "trust", "2001:db8::10", "", "", "", "2001:db8::80", 40000, 443, 17, "vr0", 4,
              0x0A000005u, 8443, 0xC6336407u, 9090, 7),
    SEND_CASE("DS-Lite", 0x4608362b, zr_syslog_traffic_nat_ds_lite_log_format,
              "DS LITE session start protocol TCP src_ip 192.168.1.10 tunnel_ip 2001:DB8:A::1 trans_ip 203.0.113.5 "
              "src_port 40000 trans_port 8080 dst_ip 10.0.0.80 dst_port 80\n",
              nullptr, "DS LITE session start 6  192.168.1.10  2001:DB8:A::1  203.0.113.5  40000  8080  10.0.0.80  80\n",
              nullptr, 6, 0xC0A8010Au, "2001:db8:a::1", 0xCB007105u, 40000, 8080, 0x0A000050u, 80),
    SEND_CASE("NAT444 session end", 0x44243612, zr_syslog_traffic_nat444_session_end_log_format,
              "[NAT444 session end 6 10.0.0.1 - 1.1.1.1 40000 1030 - 8.8.8.8 53]\n", nullptr,
              "[6 10.0.0.1 - 1.1.1.1 40000 1030 - 8.8.8.8 53]\n\n",
              "<134> 1 192.0.2.1 2023 Nov 14 22:13:20 QX-8100 NAT444:SessionW 60|1700000000|10.0.0.1|1.1.1.1|1030|"
              "8.8.8.8|53|6",
              6, 0x0A000001u, 0x01010101u, 40000, 1030, 0x08080808u, 53, static_cast<uint32_t>(kNow - 60)),
    SEND_CASE("NAT664 port block", 0x44243651, zr_syslog_traffic_nat664_user_alloc_port_log_format,
              "[NAT664 user alloc port 17 [2001:DB8::A] - 1.1.1.1 - 1024 2047]\n",
              "",  // the generic generator has no NAT664 texts
              "[17 2001:DB8::A - 1.1.1.1 - 1024 2047]\n", nullptr, 17, "2001:db8::a", 0x01010101u, 1024, 2047),
};
#undef SEND_CASE
#pragma GCC diagnostic pop

TEST(NatSend, EveryKindArrivesAsItsCallbackComposesItAndRendersForEachServer)
{
    // The CUCC text spells out the time of day, so the expected 22:13:20 holds only in UTC.
    zr::test::use_utc();
    // The ICMP type is set by a call of its own and is not among a log's arguments, so it is put
    // to a known value before anything is composed.
    zr_syslog_set_icmp_type(0);
    SendEnv env;
    zr::test::ManualClock::now = kNow;
    std::vector<char> direct(ZR_LOG_TEXT_SIZE);
    std::vector<char> out(ZR_MESSAGE_BUF_SIZE);
    for (const SendCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // The direct call below can stand in for the sent log only if the id is registered with
        // this same callback.
        EXPECT_EQ(zr_syslog_loopup_log_format_cb(c.log_id), c.callback);
        uint32_t private_len = 0;
        const int n = c.format(direct.data(), ZR_LOG_TEXT_SIZE, &private_len);
        // The count leaves out the terminating zero: the NAT444 text has 66 characters, so its
        // callback must return kRecord + 66. The test stops here on a mismatch, since the text and
        // record read next would mean nothing.
        ASSERT_EQ(n, kRecord + static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(std::string(direct.data() + kRecord), c.text);
        TrafficRecord want;
        std::memcpy(&want, direct.data(), sizeof want);

        // The send returns the length of the whole message on the FIFO, which is checked below
        // against what the reader took off it.
        const int rc = c.send();
        auto got = env.reader->next();
        ASSERT_TRUE(got) << env.reader->error();
        EXPECT_EQ(rc, static_cast<int>(got->wire_len));
        EXPECT_EQ(got->hdr.log_id, c.log_id);
        // Must hold before the copy below, which reads a whole TrafficRecord out of the private
        // part.
        ASSERT_EQ(got->hdr.private_len, static_cast<uint32_t>(kRecord));
        EXPECT_EQ(got->text, c.text);
        TrafficRecord r;
        std::memcpy(&r, got->priv.data(), sizeof r);
        zr::test::expect_same_record(r, want);

        // What the log daemon makes of the record that arrived.
        char local[512];
        // Null and empty differ here: null expects the sent text again, while the empty string of
        // the NAT664 case expects a return of 0 and no text.
        const std::string rebuilt = c.rebuilt ? c.rebuilt : c.text;
        EXPECT_EQ(get_traffic_log_msg_str(c.log_id, &r, local, sizeof local), static_cast<int>(rebuilt.size()));
        EXPECT_EQ(std::string(local), rebuilt);

        auto stored = std::make_unique<zr_log_record_t>();
        std::memset(stored.get(), 0, sizeof *stored);
        // The message goes over a zeroed record, so whatever it does not reach stays zero, and the
        // smaller of the two sizes keeps the copy inside the structure.
        std::memcpy(stored.get(), got->bytes.data(), std::min(got->bytes.size(), sizeof *stored));
        // Severity is taken from the id and ends up in the syslog priority: facility 16 and
        // severity 6 give 16 * 8 + 6, the <134> of the CUCC text.
        stored->hdr.severity = ZR_LOG_ID_SEVERITY(c.log_id);
        std::tm tm{};
        const time_t now = kNow;
        // The broken-down time and now must describe the same second, as both are handed to the
        // formatter.
        gmtime_r(&now, &tm);
        zr_log_server_cfg_t server{};
        server.facility = 16;
        std::strcpy(server.device_ipv4, "192.0.2.1");
        const int m = zr_fill_standard_log_2_buff(3, stored.get(), out.data(), "SN", "", "fw1", "tag", &tm, now,
                                                  &server, 0);
        ASSERT_GT(m, 0);
        const std::string message(out.data(), static_cast<size_t>(m));
        const std::string body = c.default_body ? c.default_body : c.text;
        // Only the tail is compared, which leaves the header out. Taking the smaller size keeps
        // the start position from wrapping below zero when the message is shorter than the body;
        // the comparison then simply fails.
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), body.size())), body);
        // The second rendering reuses the record and the buffer and changes nothing but the
        // format, which is why the first message was copied out before.
        server.format_type = ZR_FORMAT_CUCC;
        const int k = zr_fill_standard_log_2_buff(3, stored.get(), out.data(), "SN", "", "fw1", "tag", &tm, now,
                                                  &server, 0);
        // A refused rendering returns -1, which as a size_t would ask for a huge string. Clamping
        // it to 0 turns that into an ordinary mismatch with the expected text.
        if (c.cucc)
            EXPECT_EQ(std::string(out.data(), static_cast<size_t>(std::max(k, 0))), c.cucc);
        else
            EXPECT_EQ(k, -1);
    }
}

}  // namespace
