// Writes seed inputs for the harnesses: well-formed session, NAT, DS-Lite,
// port-block, threat, event and PBR records for the servers and destinations
// that render them, records of the other families (web surfing, fixed security
// records) for the standard form, and a few IPC requests.
// Usage: fuzz_seeds <corpus-dir>; writes <dir>/<harness>/seed-*.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/fuzz_setup.hpp"
#include "syslog/platform/ipc_wire.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
using zr::fuzz::Control;

// Appends the object's memory image, so multi-byte fields land in host byte order and padding goes
// along. T has to be trivially copyable; a Bytes argument would append the vector object itself
// rather than its contents, which is why byte vectors are joined with insert instead.
template <typename T>
void append(Bytes &out, const T &value)
{
    const auto *p = reinterpret_cast<const uint8_t *>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// N is deduced from the array, so each field is bounded by its own size. At most N - 1 characters
// are copied and the last byte is left untouched, so the terminator comes from the caller having
// zeroed the struct first, as the {} initialisers here do. Longer text is cut silently.
template <size_t N>
void put(char (&field)[N], const char *text)
{
    std::strncpy(field, text, N - 1);
}

Bytes session_private()
{
    traffic_log_hdr t{};
    t.src_family = ZR_TRAFFIC_FAMILY_IPV4;
    // Traffic records hold IPv4 addresses as host-order integers in the first four address bytes.
    // On a little-endian machine 0xc0a8010a is stored as 0a 01 a8 c0; the threat record below uses
    // the opposite convention.
    const uint32_t src = 0xc0a8010a, dst = 0x0a000005;  // 192.168.1.10, 10.0.0.5
    std::memcpy(t.src_addr, &src, 4);
    t.dst_family = ZR_TRAFFIC_FAMILY_IPV4;
    std::memcpy(t.dst_addr, &dst, 4);
    t.src_port = 51514;
    t.dst_port = 443;
    t.protocol = 6;
    t.subtype = ZR_TRAFFIC_SUBTYPE_SESSION;
    t.session.policy_id = 7;
    t.session.action = 1;
    t.session.app_id = 3;
    put(t.session.vr_name, "trust-vr");
    t.session.rx_bytes = 1200;
    t.session.tx_bytes = 5400;
    t.session.rx_packets = 9;
    t.session.tx_packets = 11;
    t.session.start_time = 1734602709;
    // Sixty seconds after start_time, so a duration computed from the pair is positive. start_time
    // equals the header timestamp that record_input sets.
    t.session.close_time = 1734602769;
    put(t.session.mac, "001c.5401.0203");
    put(t.session.end_detail, "tcp fin");
    put(t.session.src_zone, "trust");
    put(t.session.dst_zone, "untrust");
    put(t.session.rule_name, "allow-web");
    put(t.session.dst_host, "www.example.com");
    put(t.a3server, "local");
    put(t.a3user, "alice");
    put(t.host, "pc-17");
    Bytes out;
    append(out, t);
    return out;
}

// Fills the first four of sixteen bytes; the other twelve keep their value, zero in the freshly
// initialised records used here.
void put_ipv4(uint8_t (&addr)[16], uint32_t host_order) { std::memcpy(addr, &host_order, 4); }

// A destination NAT that also translates the source (families by `ipv6`).
Bytes nat_private(bool ipv6)
{
    traffic_log_hdr t{};
    const uint8_t family = ipv6 ? ZR_TRAFFIC_FAMILY_IPV6 : ZR_TRAFFIC_FAMILY_IPV4;
    // Original and translated addresses share one family, so this builder yields pure IPv4 or pure
    // IPv6 records, with no 4to6 or 6to4 mix.
    t.src_family = t.dst_family = t.nat.trans_family = t.nat.st_family = family;
    if (ipv6) {
        // The arrays decay to pointers in the list, so the loop writes into the record itself and
        // a == t.src_addr compares positions, not contents. The source becomes 2001::1 and the
        // other three 2001::2.
        for (uint8_t *a : {t.src_addr, t.dst_addr, t.nat.trans_addr, t.nat.st_addr}) {
            a[0] = 0x20;
            a[1] = 0x01;
            a[15] = static_cast<uint8_t>(a == t.src_addr ? 1 : 2);
        }
    } else {
        put_ipv4(t.src_addr, 0xc0a8010a);
        put_ipv4(t.dst_addr, 0x0a000050);
        put_ipv4(t.nat.trans_addr, 0xcb007105);
        put_ipv4(t.nat.st_addr, 0xc6336407);
    }
    t.src_port = 40000;
    t.dst_port = 80;
    t.protocol = 6;
    // The subtype says destination NAT alone; the source translation shows in the st_ family,
    // address and port being filled as well.
    t.subtype = ZR_TRAFFIC_SUBTYPE_DNAT;
    t.nat.trans_port = 8080;
    t.nat.st_port = 9090;
    t.nat.rule_id = 12;
    put(t.nat.vr_name, "trust-vr");
    put(t.nat.in_if, "ge0/1");
    put(t.nat.out_if, "ge0/2");
    put(t.nat.src_zone, "trust");
    put(t.nat.dst_zone, "untrust");
    put(t.nat.user_mac, "001c-54ab-cdef");
    put(t.a3server, "radius1");
    put(t.a3user, "alice");
    put(t.host, "pc-7");
    Bytes out;
    append(out, t);
    return out;
}

Bytes ds_lite_private()
{
    traffic_log_hdr t{};
    t.src_family = t.dst_family = ZR_TRAFFIC_FAMILY_IPV4;
    put_ipv4(t.src_addr, 0xc0a8010a);
    put_ipv4(t.dst_addr, 0x08080808);
    t.src_port = 5353;
    t.dst_port = 53;
    t.protocol = 17;
    t.subtype = ZR_TRAFFIC_SUBTYPE_DS_LITE;
    t.ds_lite.tunnel_family = ZR_TRAFFIC_FAMILY_IPV6;
    t.ds_lite.tunnel_addr[0] = 0x20;
    t.ds_lite.tunnel_addr[1] = 0x01;
    t.ds_lite.tunnel_addr[15] = 0x01;
    t.ds_lite.ds_trans_family = ZR_TRAFFIC_FAMILY_IPV4;
    t.ds_lite.ds_trans_addr = 0xc6336401;
    t.ds_lite.ds_trans_port = 30001;
    Bytes out;
    append(out, t);
    return out;
}

// A NAT444 (or NAT664) session record with its port block.
Bytes port_block_private(bool nat664, uint16_t event_code)
{
    traffic_log_hdr t{};
    t.src_family = t.dst_family = nat664 ? ZR_TRAFFIC_FAMILY_IPV6 : ZR_TRAFFIC_FAMILY_IPV4;
    if (nat664) {
        // With the last bytes set below, the endpoints are 2000::a and 2000::8.
        t.src_addr[0] = t.dst_addr[0] = 0x20;
        t.src_addr[15] = 0x0a;
        t.dst_addr[15] = 0x08;
    } else {
        put_ipv4(t.src_addr, 0x0a000001);
        put_ipv4(t.dst_addr, 0x08080808);
    }
    t.src_port = 40000;
    t.dst_port = 53;
    t.protocol = 6;
    t.subtype = ZR_TRAFFIC_SUBTYPE_PORT_BLOCK;
    // The translated side stays IPv4 for both variants, because nat_addr holds a single 32-bit
    // integer.
    t.port_block.trans_family = ZR_TRAFFIC_FAMILY_IPV4;
    t.port_block.nat_addr = 0xc6336401;
    t.port_block.block_start = 1024;
    t.port_block.block_end = 2047;
    // Lies inside the block 1024 to 2047 set above; keep it there if the block changes, so that
    // the record stays consistent.
    t.port_block.nat_port = 1030;
    // The same field carries the code for NAT664 records too; main passes 1, 3, 4 and 5 for NAT444
    // and 6 and 10 for NAT664.
    t.port_block.nat444_action = event_code;
    t.port_block.begin_time = 1734602649;
    Bytes out;
    append(out, t);
    return out;
}

Bytes threat_private()
{
    zr_threat_log_hdr_t t{};
    t.engine = 1;
    t.protocol = 6;
    t.src_port = 40000;
    t.dst_port = 80;
    t.dst2_port = 8080;
    t.severity = 3;
    t.action = 2;
    t.threat_type = 1;
    t.threat_subtype = 4;
    t.rule_id = 50001;
    t.src_family = 2;
    const uint8_t src[4] = {0xc0, 0x00, 0x02, 0x07};
    std::memcpy(t.src_addr, src, 4);
    t.dst_family = 10;
    t.dst_addr[0] = 0x20;
    t.dst_addr[1] = 0x01;
    t.dst_addr[15] = 0x01;
    t.dst2_family = 2;
    std::memcpy(t.dst2_addr, src, 4);
    put(t.src_zone, "trust");
    put(t.src_region_name, "lan");
    put(t.src_region_id, "1");
    put(t.dst_zone, "untrust");
    put(t.dst_region_name, "wan");
    put(t.dst_region_id, "2");
    put(t.app_name, "HTTP");
    put(t.threat_name, "SQL injection attempt");
    t.payload_len = 64;
    // The bound is payload_len itself, so the stated length and the bytes filled agree. The cast
    // wraps modulo 256: i = 36 gives 252, i = 37 gives 259 and is stored as 3, so the payload
    // mixes printable and unprintable bytes.
    for (uint32_t i = 0; i < t.payload_len; ++i) t.payload[i] = static_cast<uint8_t>(i * 7);
    Bytes out;
    append(out, t);
    return out;
}

Bytes event_private()
{
    zr_event_log_hdr_t e{};
    put(e.field1, "admin");
    put(e.field2, "192.0.2.10");
    Bytes out;
    append(out, e);
    return out;
}

Bytes pbr_private(uint8_t family)
{
    traffic_log_hdr t{};
    t.src_family = t.dst_family = t.pbr.nexthop_family = family;
    if (family == ZR_TRAFFIC_FAMILY_IPV4) {
        const uint32_t src = 0x0a010101, dst = 0x0a020202, nexthop = 0x0a090909;
        std::memcpy(t.src_addr, &src, 4);
        std::memcpy(t.dst_addr, &dst, 4);
        std::memcpy(t.pbr.nexthop_addr, &nexthop, 4);
        put(t.a3user, "alice");
    } else {
        t.src_addr[0] = t.dst_addr[0] = t.pbr.nexthop_addr[0] = 0x20;
        t.src_addr[15] = 1;
        t.dst_addr[15] = 2;
        t.pbr.nexthop_addr[15] = 3;
    }
    t.src_port = 40000;
    t.dst_port = 80;
    t.protocol = 6;
    t.subtype = ZR_TRAFFIC_SUBTYPE_PBR;
    t.pbr.app_type = 1;
    put(t.pbr.in_interface, "ethernet0/1");
    put(t.pbr.vr_name, "trust-vr");
    put(t.pbr.pbr_policy, "to-isp-b");
    t.pbr.pbr_id = 3;
    put(t.pbr.out_interface, "ethernet0/2");
    t.pbr.pbr_action = 1;
    Bytes out;
    append(out, t);
    return out;
}

// The addresses of this family are texts inside web_surfing, so the numeric address and family
// fields of the common header stay zero.
Bytes web_surfing_private()
{
    traffic_log_hdr t{};
    t.subtype = ZR_TRAFFIC_SUBTYPE_WEB_SURFING;
    put(t.web_surfing.srcip, "10.1.1.10");
    put(t.web_surfing.user, "alice");
    put(t.web_surfing.vr, "trust-vr");
    put(t.web_surfing.url, "www.example.com/news");
    put(t.web_surfing.category, "News");
    put(t.web_surfing.method, "GET");
    put(t.web_surfing.web_action, "permit");
    put(t.web_surfing.reason, "allowed");
    t.web_surfing.text_kind = 1;
    Bytes out;
    append(out, t);
    return out;
}

// A fixed security record: zeros, the kind (or endpoint tag log type) word at
// stamp_at, one text at text_at.
Bytes security_private(size_t size, size_t stamp_at, uint32_t stamp, size_t text_at, const char *text)
{
    // The offsets are not checked, so stamp_at + 4 and text_at plus the text length must both stay
    // within size. The text is copied without its NUL; the zero fill behind it terminates it,
    // provided that at least one byte follows.
    Bytes out(size, 0);
    std::memcpy(out.data() + stamp_at, &stamp, sizeof stamp);
    std::memcpy(out.data() + text_at, text, std::strlen(text));
    return out;
}

// Control, header, private part, message text, newline, NUL.
Bytes record_input(Control c, uint32_t log_id, const Bytes &priv, const char *text)
{
    zr_log_hdr_t h{};
    h.magic = ZR_LOG_MAGIC;
    h.log_id = log_id;
    h.timestamp = 1734602709;
    h.severity = 6;
    // Counts the private part alone, while text_len below counts the whole body. A 1192-byte
    // traffic record with the text "text" gives private_len 1192 and text_len 1192 + 4 + 2 = 1198.
    h.private_len = static_cast<uint32_t>(priv.size());
    put(h.admin_user, "admin");
    put(h.ip_addr, "192.0.2.1");
    Bytes body = priv;
    body.insert(body.end(), text, text + std::strlen(text));
    body.push_back('\n');
    body.push_back('\0');
    // Has to come after the newline and NUL are pushed, since both belong to the stored length.
    h.text_len = static_cast<uint32_t>(body.size());
    Bytes out;
    // The control block goes first because take_control strips it off the front before the header
    // and body are read.
    append(out, c);
    append(out, h);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The default header 0x10 sets just bit 4, standard_form. lengths stays zero, so the harness keeps
// the private_len and text_len that record_input computed.
Control control(uint8_t server_format, uint8_t header = 0x10)
{
    Control c{};
    c.pick = 0x8000;  // the header's own log id
    c.server_format = server_format;
    c.record_format = 1;
    c.header = header;
    // The harness adds one, which makes a 4096-byte output buffer.
    c.out_size = 4095;
    c.facility = 23;
    return c;
}

bool write_seed(const std::string &dir, int n, const Bytes &bytes)
{
    // The result is ignored because the directory usually exists from the previous seed; a real
    // failure surfaces when fopen fails. One level is created, so the parent must be there
    // already.
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/seed-" + std::to_string(n);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so the file is closed even after a short write, and an
    // error while flushing still counts as failure.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-dir>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    const Bytes session = session_private();
    const Bytes threat = threat_private();
    const Bytes event = event_private();
    const Bytes pbr4 = pbr_private(ZR_TRAFFIC_FAMILY_IPV4);
    const Bytes pbr6 = pbr_private(ZR_TRAFFIC_FAMILY_IPV6);
    const Bytes web = web_surfing_private();
    const Bytes none;
    bool ok = true;
    // Runs on across all harness directories instead of restarting, so it also ends up as the
    // total that is printed.
    int n = 0;

    const std::string dispatch = root + "/dispatch";
    // Each row pairs a log id with a server format and the private part that fits it. The pointers
    // refer to the locals above; none stands for logs that are text alone.
    const struct {
        uint32_t log_id;
        uint8_t server_format;
        const Bytes *priv;
    } rendered[] = {
        {0x44243633, 0, &session}, {0x44243640, 1, &session}, {0x44243640, 2, &session},
        {0x44243657, 5, &session}, {0x446c9401, 1, &threat},  {0x446c9401, 0, &threat},
        {0x421c0418, 1, &event},   {0x41100a44, 1, &none},    {0x44040607, 2, &none},
        {0x4234060a, 2, &none},    {0x44243629, 0, &pbr4},    {0x4424362b, 0, &pbr6},
        {0x44383611, 0, &web},
    };
    // Thirteen rows by three header bytes give seeds 0 to 38. 0x10 is the plain standard form;
    // 0x17 adds the compact header and header_flags 3; 0x4c clears standard_form and sets
    // header_flags 2, the short header and _system_language 2. Since &= does not short-circuit,
    // one failed write does not stop the rest.
    for (const auto &r : rendered)
        for (uint8_t header : {0x10, 0x17, 0x4c})
            ok &= write_seed(dispatch, n++, record_input(control(r.server_format, header), r.log_id, *r.priv, "text"));

    // Address translation: one id of each reformatter's form, the port-block ids
    // for the default and the CUCC servers.
    const Bytes nat4 = nat_private(false), nat6 = nat_private(true), ds_lite = ds_lite_private();
    const struct {
        uint32_t log_id;
        const Bytes *priv;
    } nat_logs[] = {
        {0x4608362f, &nat4}, {0x4608362d, &nat6}, {0x46083630, &nat4}, {0x46083634, &nat6},
        {0x4608363e, &nat4}, {0x46083641, &nat6}, {0x4608362b, &ds_lite},
    };
    for (const auto &l : nat_logs)
        for (uint8_t header : {0x10, 0x4c})
            ok &= write_seed(dispatch, n++, record_input(control(0, header), l.log_id, *l.priv, "nat"));
    const struct {
        uint32_t log_id;
        bool nat664;
        uint16_t code;
    } port_blocks[] = {
        {0x4424360e, false, 1}, {0x44243410, false, 3}, {0x44243611, false, 4}, {0x44243612, false, 5},
        {0x44243651, true, 6},  {0x44243655, true, 10},
    };
    for (const auto &p : port_blocks)
        for (uint8_t server_format : {0, 3})
            ok &= write_seed(dispatch, n++,
                             record_input(control(server_format), p.log_id, port_block_private(p.nat664, p.code), "pb"));
    // The same log id appears above with a filled private part; here it is empty, so private_len
    // is 0 and the message is text alone.
    ok &= write_seed(dispatch, n++, record_input(control(0), 0x421c0418, {}, "admin logged in"));
    // The security logs with fixed records render in the standard form: the text behind the record.
    const struct {
        uint32_t log_id;
        Bytes priv;
    } security[] = {
        {0x464ce61d, security_private(ZR_DATA_SECURITY_RECORD_SIZE, 0, 2, 21, "alice")},
        {0x464c761f, security_private(ZR_NBC_RECORD_SIZE, 0, 8, 20, "10.1.1.23")},
        {0x4688a401, security_private(ZR_SANDBOX_RECORD_SIZE, 0, 0, 32, "invoice.pdf.exe")},
        {0x44b53401, security_private(ZR_EPP_RECORD_SIZE, 0, 0, 40, "pc-17")},
        {0x46ad4401, security_private(ZR_ENDPOINT_IDENTIFY_RECORD_SIZE, 0, 0, 32, "bob")},
        {0x6509c607, security_private(ZR_ENDPOINT_TAG_RECORD_SIZE, ZR_ENDPOINT_TAG_LOG_TYPE_OFFSET, 1, 768, "alice")},
    };
    for (const auto &r : security)
        ok &= write_seed(dispatch, n++, record_input(control(0), r.log_id, r.priv, "security record"));

    const std::string direct = root + "/direct_reformat";
    for (uint8_t dest : {ZR_DEST_THREAT_BLOCK, ZR_DEST_THREAT_HEADER, ZR_DEST_KV})
        for (uint8_t header : {0x10, 0x47})
            ok &= write_seed(direct, n++, record_input(control(dest, header), 0x446c9401, threat, "threat"));
    // Replacing pick clears bit 15, so a registration is chosen modulo their number instead of by
    // the header's log id. With 200 registrations, for instance, 300 would select number 100.
    for (uint16_t pick : {0, 150, 300}) {
        Control c = control(0);
        c.pick = pick;
        ok &= write_seed(direct, n++, record_input(c, 0x44243633, session, "session"));
    }

    const std::string handlers = root + "/ipc_handlers";
    // show and clear differ in their last byte alone. The last four bytes of config are
    // 0x421c0418, the event log id used above, low byte first.
    const uint8_t show[] = {0, 0x00, 0x10, 0}, clear[] = {0, 0x00, 0x10, 1},
                  config[] = {1, 0x00, 0x01, 0x18, 0x04, 0x1c, 0x42};
    ok &= write_seed(handlers, n++, Bytes(show, show + sizeof show));
    ok &= write_seed(handlers, n++, Bytes(clear, clear + sizeof clear));
    ok &= write_seed(handlers, n++, Bytes(config, config + sizeof config));

    const std::string endpoint = root + "/ipc_endpoint";
    for (uint32_t type : {1u, 2u, 7u}) {
        Bytes packet{3};
        // The final argument, 4, matches the size of the body appended after the header; change
        // both together.
        zr::ipc::WireHeader h = zr::ipc::make_header(zr::ipc::Kind::request, type, 0x00190000, 4);
        append(packet, h);
        const uint32_t body = 0x421c0418;
        append(packet, body);
        ok &= write_seed(endpoint, n++, packet);
    }

    if (!ok) {
        std::perror("writing seeds");
        return 1;
    }
    std::printf("%d seeds in %s\n", n, root.c_str());
    return 0;
}
