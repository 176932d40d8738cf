// The NAT family's texts.
//
// Every text is a template in which each {name} stands for a field of the NAT
// or DS-Lite record or a text made from it; one field writer serves them all.
// Source and destination NAT print every port as "-" unless the protocol
// carries ports; the source-translation and DS-Lite texts always print numbers.
#include "syslog/format/traffic/nat_text.hpp"

#include <string_view>

#include "syslog/format/template_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

enum class Field : uint8_t {
    None, InIf, OutIf, SrcZone, DstZone, Src, SrcPort, Dst, DstPort, Protocol, ProtocolNumber, Trans, TransPort,
    SourceTrans, SourceTransPort, Tunnel, Vr, User, Server, Host, Rule, UserMac,
};
constexpr std::string_view kFieldNames[] = {
    "",           "in_if",      "out_if",   "src_zone", "dst_zone",        "src",    "src_port",
    "dst",        "dst_port",   "protocol", "protocol_number", "trans",   "trans_port", "st",
    "st_port",    "tunnel",     "vr",       "user",     "server",          "host",   "rule",
    "user_mac",
};
static_assert(std::size(kFieldNames) == static_cast<size_t>(Field::UserMac) + 1);

consteval auto text_template(std::string_view t) { return parse_template<Field>(t, kFieldNames); }

// The address texts and numbers a text prints beside the record's own members.
// Each text starts empty; only the ones a text prints are written.
struct TextValues {
    TextValues() { src[0] = dst[0] = trans[0] = st[0] = tunnel[0] = '\0'; }
    char src[kAddressTextSize];
    char dst[kAddressTextSize];
    char trans[kAddressTextSize];
    char st[kAddressTextSize];
    char tunnel[kAddressTextSize];
    const char *protocol = "";
    uint16_t trans_port = 0;
    bool numeric_ports = true;
};

void write_port(TemplateWriter &w, const TextValues &v, uint16_t port)
{
    if (v.numeric_ports)
        w.number(port);
    else
        w.text("-");
}

// Inlined: the generated writers call it with a constant field, which leaves
// only that field's code.
[[gnu::always_inline]] inline void write_field(TemplateWriter &w, Field f, const TrafficRecord &rec, const TextValues &v)
{
    const NatView &n = rec.nat;
    switch (f) {
    case Field::None: break;
    case Field::InIf: w.text(field_text(n.in_if)); break;
    case Field::OutIf: w.text(field_text(n.out_if)); break;
    case Field::SrcZone: w.text(field_text(n.src_zone)); break;
    case Field::DstZone: w.text(field_text(n.dst_zone)); break;
    case Field::Src: w.text(v.src); break;
    case Field::SrcPort: write_port(w, v, rec.src_port); break;
    case Field::Dst: w.text(v.dst); break;
    case Field::DstPort: write_port(w, v, rec.dst_port); break;
    case Field::Protocol: w.text(v.protocol); break;
    case Field::ProtocolNumber: w.number(rec.protocol); break;
    case Field::Trans: w.text(v.trans); break;
    case Field::TransPort: write_port(w, v, v.trans_port); break;
    case Field::SourceTrans: w.text(v.st); break;
    case Field::SourceTransPort: write_port(w, v, n.st_port); break;
    case Field::Tunnel: w.text(v.tunnel); break;
    case Field::Vr: w.text(field_text(n.vr_name)); break;
    case Field::User: w.text(a3user_text(rec)); break;
    case Field::Server: w.text(a3server_text(rec)); break;
    case Field::Host: w.text(host_text(rec)); break;
    case Field::Rule: w.number(n.rule_id); break;
    case Field::UserMac: w.text(field_text(n.user_mac)); break;
    }
}

template <size_t N>
int write_text(const TextTemplate<Field, N> &t, const TrafficRecord &rec, const TextValues &v, char *buf, size_t size)
{
    TemplateWriter w(buf, size);
    write_template(w, t, [&](Field f) { write_field(w, f, rec, v); });
    return w.finish();
}

// The writer generated for one NAT text.
template <typename Pick>
struct GeneratedText {
    static int write(const TrafficRecord &rec, const TextValues &v, char *buf, size_t size)
    {
        TemplateWriter w(buf, size);
        write_generated<Pick>(w, [&](auto field) { write_field(w, field.value, rec, v); });
        return w.finish();
    }
};

// ---- the texts ----

#define ZR_NAT_FLOW "{src}:{src_port}->{dst}:{dst_port}({protocol}), "
#define ZR_NAT_TAIL "vr {vr}, user {user}@{server}, host {host}, rule {rule}"
#define ZR_NAT_USER_MAC ", user-mac {user_mac}"
#define ZR_SNAT "NAT: in-if {in_if}, out-if {out_if}, src-zone {src_zone}, dst-zone {dst_zone}, " ZR_NAT_FLOW \
                "snat to {trans}:{trans_port}, "
#define ZR_DNAT "NAT: in-if {in_if}, src-zone {src_zone}, " ZR_NAT_FLOW "dnat to {trans}:{trans_port}, "
// The destination NAT texts with one source-translation clause, without and with the user's MAC.
#define ZR_DNAT_TEXTS(clause) \
    text_template(ZR_DNAT clause ZR_NAT_TAIL "\n"), text_template(ZR_DNAT clause ZR_NAT_TAIL ZR_NAT_USER_MAC "\n")

// By whether the text ends with the user's MAC.
constexpr TextTemplate<Field> kSourceTexts[2] = {
    text_template(ZR_SNAT ZR_NAT_TAIL "\n"),
    text_template(ZR_SNAT ZR_NAT_TAIL ZR_NAT_USER_MAC "\n"),
};
constexpr auto kSourceWriters = generated_writers<kSourceTexts, GeneratedText>();

// How a destination NAT text shows the source-translation address.
enum SourceTransClause : uint8_t {
    kNoSourceTrans,       // not at all
    kSourceTransStored,   // "source-trans to": a stored record that carries one
    kSourceTransFormed,   // "source-trans-to": the text of the source-translating callbacks
};
// By clause, then by whether the text ends with the user's MAC.
constexpr TextTemplate<Field> kDestinationTexts[] = {
    ZR_DNAT_TEXTS(""),
    ZR_DNAT_TEXTS("source-trans to {st}:{st_port}, "),
    ZR_DNAT_TEXTS("source-trans-to {st}:{st_port}, "),
};
static_assert(std::size(kDestinationTexts) == 3 * 2);
constexpr auto kDestinationWriters = generated_writers<kDestinationTexts, GeneratedText>();

constexpr auto kDsLiteText = text_template(
    "DS LITE session start protocol {protocol} src_ip {src} tunnel_ip {tunnel} trans_ip {trans} src_port "
    "{src_port} trans_port {trans_port} dst_ip {dst} dst_port {dst_port}\n");
constexpr auto kDsLiteRemoteText = text_template(
    "DS LITE session start {protocol_number}  {src}  {tunnel}  {trans}  {src_port}  {trans_port}  {dst}  "
    "{dst_port}\n");

#undef ZR_DNAT_TEXTS
#undef ZR_DNAT
#undef ZR_SNAT
#undef ZR_NAT_USER_MAC
#undef ZR_NAT_TAIL
#undef ZR_NAT_FLOW

// ---- the values ----

// Source, destination and translated address of a NAT record, each by its own family.
TextValues nat_values(const TrafficRecord &rec, const char *protocol_name, bool numeric_ports)
{
    TextValues v;
    address_text(rec.src_family, rec.src_addr, Ipv4Order::HostWord, Ipv6Style::Bracketed, v.src);
    address_text(rec.dst_family, rec.dst_addr, Ipv4Order::HostWord, Ipv6Style::Bracketed, v.dst);
    address_text(rec.nat.trans_family, rec.nat.trans_addr, Ipv4Order::HostWord, Ipv6Style::Bracketed, v.trans);
    v.protocol = text_or_empty(protocol_name);
    v.trans_port = rec.nat.trans_port;
    v.numeric_ports = numeric_ports;
    return v;
}

// A family other than IPv6 reads as IPv4, as the source-translation clause reads it.
void add_source_trans(const TrafficRecord &rec, TextValues &v)
{
    address_text(rec.nat.st_family, rec.nat.st_addr, Ipv4Order::HostWord, Ipv6Style::Bracketed, v.st);
}

bool carries_source_trans(const NatView &n)
{
    if (n.st_family == kFamilyIpv6) {
        for (uint8_t b : n.st_addr)
            if (b != 0) return true;
        return false;
    }
    return ipv4_host_value(n.st_addr, Ipv4Order::HostWord) != 0;
}

// A stored record ends with the user's MAC when no address of it is IPv6.
bool stored_with_user_mac(const TrafficRecord &rec)
{
    return rec.src_family != kFamilyIpv6 && rec.dst_family != kFamilyIpv6 && rec.nat.trans_family != kFamilyIpv6;
}

bool ports_as_numbers(const TrafficRecord &rec) { return zr_syslog_should_record_port(rec.protocol) == 1; }

int source_text(const TrafficRecord &rec, const char *protocol_name, bool user_mac, char *buf, size_t size)
{
    const TextValues v = nat_values(rec, protocol_name, ports_as_numbers(rec));
    return kSourceWriters[user_mac ? 1 : 0](rec, v, buf, size);
}

int destination_text(const TrafficRecord &rec, const char *protocol_name, SourceTransClause clause, bool user_mac,
                     char *buf, size_t size)
{
    // The source-translating callbacks' own text always prints numbers.
    TextValues v = nat_values(rec, protocol_name, clause == kSourceTransFormed || ports_as_numbers(rec));
    if (clause != kNoSourceTrans) add_source_trans(rec, v);
    return kDestinationWriters[clause * 2 + (user_mac ? 1 : 0)](rec, v, buf, size);
}

// The local DS-Lite text: IPv4 addresses dotted, the tunnel as bare IPv6.
int ds_lite_text(const TrafficRecord &rec, const char *protocol_name, char *buf, size_t size)
{
    const DsLiteView &d = rec.ds_lite;
    TextValues v;
    address_text(kFamilyIpv4, rec.src_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.src);
    address_text(kFamilyIpv4, rec.dst_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.dst);
    address_text(kFamilyIpv4, d.ds_trans_addr_bytes, Ipv4Order::HostWord, Ipv6Style::Bare, v.trans);
    address_text(kFamilyIpv6, d.tunnel_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.tunnel);
    v.protocol = text_or_empty(protocol_name);
    v.trans_port = d.ds_trans_port;
    return write_text(kDsLiteText, rec, v, buf, size);
}

}  // namespace

int render_nat_form_text(NatForm form, const TrafficRecord &rec, const char *protocol_name, char *buf, size_t size)
{
    switch (form) {
    case NatForm::SourceExpand: return source_text(rec, protocol_name, true, buf, size);
    case NatForm::Source: return source_text(rec, protocol_name, false, buf, size);
    case NatForm::DestinationExpand: return destination_text(rec, protocol_name, kNoSourceTrans, true, buf, size);
    case NatForm::Destination: return destination_text(rec, protocol_name, kNoSourceTrans, false, buf, size);
    case NatForm::SourceTranslating:
        return destination_text(rec, protocol_name, kSourceTransFormed, false, buf, size);
    case NatForm::DsLite: return ds_lite_text(rec, protocol_name, buf, size);
    }
    return 0;
}

int render_nat_record_text(const TrafficRecord &rec, const char *protocol_name, char *buf, size_t size)
{
    switch (rec.subtype) {
    case kSubtypeSnat: return source_text(rec, protocol_name, stored_with_user_mac(rec), buf, size);
    case kSubtypeDnat: {
        const SourceTransClause clause = carries_source_trans(rec.nat) ? kSourceTransStored : kNoSourceTrans;
        return destination_text(rec, protocol_name, clause, stored_with_user_mac(rec), buf, size);
    }
    case kSubtypeDsLite: return ds_lite_text(rec, protocol_name, buf, size);
    default:
        if (size > 0) buf[0] = '\0';
        return 0;
    }
}

int render_ds_lite_remote_body(const TrafficRecord &rec, char *buf, size_t size)
{
    const DsLiteView &d = rec.ds_lite;
    TextValues v;
    known_address_text(rec.src_family, rec.src_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.src);
    known_address_text(rec.dst_family, rec.dst_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.dst);
    known_address_text(d.ds_trans_family, d.ds_trans_addr_bytes, Ipv4Order::HostWord, Ipv6Style::Bare, v.trans);
    known_address_text(d.tunnel_family, d.tunnel_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.tunnel);
    v.trans_port = d.ds_trans_port;
    return write_text(kDsLiteRemoteText, rec, v, buf, size);
}

}  // namespace zr
