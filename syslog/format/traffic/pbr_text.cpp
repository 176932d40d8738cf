// The PBR family's text.
#include "syslog/format/traffic/pbr_text.hpp"

#include <string_view>

#include "syslog/format/template_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// Renders a PBR record as one line of text by filling a template parsed at compile time. The
// placeholders become Field values, and render_pbr_text supplies the value of each one as the
// template is written. The addresses are prepared before that, because their family depends on
// whether the local or the remote form is wanted. The enum's values index kFieldNames, so the two
// must keep the same order.
enum class Field : uint8_t {
    None, Src, SrcPort, Dst, DstPort, Protocol, App, InInterface, Vr, PbrPolicy, PbrId, OutInterface, Nexthop,
    User, Server, Host, Action,
};
constexpr std::string_view kFieldNames[] = {
    "",           "src",     "src_port", "dst",  "dst_port", "protocol", "app",  "in_interface", "vr",
    "pbr_policy", "pbr_id",  "out_interface", "nexthop", "user", "server", "host", "action",
};
// Catches a missing or extra name by count: Action is 16, so 17 names are needed. Two swapped
// names would still pass.
static_assert(std::size(kFieldNames) == static_cast<size_t>(Field::Action) + 1);

constexpr auto kPbrText = parse_template<Field>(
    "PBR: {src}:{src_port}->{dst}:{dst_port}({protocol}), app {app}, in-interface {in_interface}, vr {vr}, "
    "pbr-policy {pbr_policy}, pbr id {pbr_id}, out-interface {out_interface}, nexthop {nexthop}, "
    "user {user}@{server}, host {host}, {action}\n",
    kFieldNames);

// Indexed by the action code, which is why the codes are pinned to 0 and 1 below.
constexpr const char *kActionText[] = {"pbr session create", "pbr session rematch"};
static_assert(kPbrSessionCreate == 0 && kPbrSessionRematch == 1);

// The destination's family: its own, except that the remote body prints both
// addresses of an IPv4 record as IPv4.
uint8_t destination_family(const TrafficRecord &rec, PbrForm form)
{
    // In the remote form a source family other than IPv6 counts as IPv4. A record with an IPv4
    // source and an IPv6 destination family thus prints an IPv4 destination remotely, but follows
    // dst_family locally.
    return form == PbrForm::Remote && rec.src_family != kFamilyIpv6 ? kFamilyIpv4 : rec.dst_family;
}

// The next hop of an IPv4 record is IPv4; that of an IPv6 record is IPv6 in
// the local text, and follows its own family in the remote body.
const char *nexthop_text(const TrafficRecord &rec, PbrForm form, char (&out)[kAddressTextSize])
{
    const PbrView &p = rec.pbr;
    uint8_t family = kFamilyIpv4;
    if (rec.src_family == kFamilyIpv6) family = form == PbrForm::Local ? kFamilyIpv6 : p.nexthop_family;
    return known_address_text(family, p.nexthop_addr, Ipv4Order::HostWord, Ipv6Style::Bare, out);
}

}  // namespace

// Code 1 gives "pbr session rematch"; code 2 is past the table and leaves the text after the last
// comma empty.
const char *pbr_action_text(uint16_t action) { return action < std::size(kActionText) ? kActionText[action] : ""; }

// The caller passes the protocol name because its lookup depends on the thread's ICMP type, which
// the remote path sets from the record just before.
int render_pbr_text(const TrafficRecord &rec, const char *protocol_name, PbrForm form, char *buf, size_t size)
{
    const PbrView &p = rec.pbr;
    char src[kAddressTextSize], dst[kAddressTextSize], nexthop_buf[kAddressTextSize];
    // Source and destination are bracketed when IPv6, since ":port" follows them; the next hop has
    // no port and stays bare.
    address_text(rec.src_family, rec.src_addr, Ipv4Order::HostWord, Ipv6Style::Bracketed, src);
    address_text(destination_family(rec, form), rec.dst_addr, Ipv4Order::HostWord, Ipv6Style::Bracketed, dst);
    const char *nexthop = nexthop_text(rec, form, nexthop_buf);
    TemplateWriter w(buf, size);
    write_template(w, kPbrText, [&](Field f) {
        switch (f) {
        case Field::None: break;
        case Field::Src: w.text(src); break;
        case Field::SrcPort: w.number(rec.src_port); break;
        case Field::Dst: w.text(dst); break;
        case Field::DstPort: w.number(rec.dst_port); break;
        case Field::Protocol: w.text(text_or_empty(protocol_name)); break;
        case Field::App: w.text(text_or_empty(zr_app_type2name(p.app_type))); break;
        case Field::InInterface: w.text(field_text(p.in_interface)); break;
        case Field::Vr: w.text(field_text(p.vr_name)); break;
        case Field::PbrPolicy: w.text(field_text(p.pbr_policy)); break;
        case Field::PbrId: w.number(p.pbr_id); break;
        case Field::OutInterface: w.text(field_text(p.out_interface)); break;
        case Field::Nexthop: w.text(nexthop); break;
        case Field::User: w.text(a3user_text(rec)); break;
        case Field::Server: w.text(a3server_text(rec)); break;
        case Field::Host: w.text(host_text(rec)); break;
        case Field::Action: w.text(pbr_action_text(p.pbr_action)); break;
        }
    });
    return w.finish();
}

}  // namespace zr
