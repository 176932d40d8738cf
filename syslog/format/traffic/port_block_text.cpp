// The port-block family's texts.
//
// Every text is a template in which each {name} stands for a field of the
// port-block record or a text made from it; one field writer serves them all.
#include "syslog/format/traffic/port_block_text.hpp"

#include <string_view>

#include "syslog/format/template_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// The values pair with kFieldNames by position, so a new field goes in at the same place in both
// lists. Field::Nat is 5, for example, and "nat" is entry 5 of the names.
enum class Field : uint8_t {
    None, Family, Event, Protocol, Src, Nat, BlockStart, BlockEnd, SrcPort, NatPort, Dst, DstPort, Time, Duration,
};
constexpr std::string_view kFieldNames[] = {
    "",         "family",   "event", "protocol", "src",      "nat",  "block_start",
    "block_end", "src_port", "nat_port", "dst", "dst_port", "time", "duration",
};
// Duration has to stay the last enumerator for this count to hold. The check catches a missing
// name but not two names in swapped places.
static_assert(std::size(kFieldNames) == static_cast<size_t>(Field::Duration) + 1);

// Being consteval, this parses each template while compiling, so no template text is parsed when a
// record is logged.
consteval auto text_template(std::string_view t) { return parse_template<Field>(t, kFieldNames); }

// The addresses are rendered into buffers held here, while family and event only view text that
// must outlive the write. A member left unset prints as an empty text or 0.
struct TextValues {
    char src[kAddressTextSize] = "";
    char nat[kAddressTextSize] = "";
    char dst[kAddressTextSize] = "";
    std::string_view family;
    std::string_view event;
    int64_t time = 0;
};

void write_field(TemplateWriter &w, Field f, const TrafficRecord &rec, const TextValues &v)
{
    const PortBlockView &p = rec.port_block;
    switch (f) {
    case Field::None: break;
    case Field::Family: w.text(v.family); break;
    case Field::Event: w.text(v.event); break;
    case Field::Protocol: w.number(rec.protocol); break;
    case Field::Src: w.text(v.src); break;
    case Field::Nat: w.text(v.nat); break;
    case Field::BlockStart: w.number(p.block_start); break;
    case Field::BlockEnd: w.number(p.block_end); break;
    case Field::SrcPort: w.number(rec.src_port); break;
    case Field::NatPort: w.number(p.nat_port); break;
    case Field::Dst: w.text(v.dst); break;
    case Field::DstPort: w.number(rec.dst_port); break;
    case Field::Time: w.number(v.time); break;
    // The seconds since the session began, on the low 32 bits of the record time.
    case Field::Duration:
        // The subtraction wraps at 32 bits and is then read as signed. A start of 0xFFFFFFF0 and a
        // time whose low half is 0x10 give 32, and a start of 100 with a time of 95 gives -5.
        w.number(static_cast<int32_t>(static_cast<uint32_t>(v.time) - p.begin_time));
        break;
    }
}

template <size_t N>
int write_text(const TextTemplate<Field, N> &t, const TrafficRecord &rec, const TextValues &v, char *buf, size_t size)
{
    TemplateWriter w(buf, size);
    write_template(w, t, [&](Field f) { write_field(w, f, rec, v); });
    return w.finish();
}

// Both pieces end with the closing bracket and newline, so each template that uses one has to
// supply the opening bracket itself.
#define ZR_PB_BLOCK "{protocol} {src} - {nat} - {block_start} {block_end}]\n"
#define ZR_PB_SESSION "{protocol} {src} - {nat} {src_port} {nat_port} - {dst} {dst_port}]\n"

// By event: port block, session.
constexpr TextTemplate<Field> kLocalTexts[2] = {
    text_template("[{family} {event} " ZR_PB_BLOCK),
    text_template("[{family} {event} " ZR_PB_SESSION),
};

// By PortBlockBody.
constexpr TextTemplate<Field> kBodies[] = {
    text_template("[" ZR_PB_BLOCK),
    text_template("[" ZR_PB_SESSION "\n"),  // the NAT444 session body ends with an empty line
    text_template("[" ZR_PB_BLOCK),
    text_template("[" ZR_PB_SESSION),
    text_template("{time}|{src}|{nat}|{block_start}|{block_end}"),
    text_template("{time}|0|{src}|{nat}|{nat_port}|{dst}|{dst_port}|{protocol}"),
    text_template("{duration}|{time}|{src}|{nat}|{nat_port}|{dst}|{dst_port}|{protocol}"),
};
// render_port_block_body indexes kBodies with the enumerator's value, so the rows must follow the
// order of PortBlockBody. This checks their number only.
static_assert(std::size(kBodies) == static_cast<size_t>(PortBlockBody::CuccSessionEnd) + 1);

#undef ZR_PB_SESSION
#undef ZR_PB_BLOCK

// Every address dotted from its host-order word, whatever its family says.
void dotted_addresses(const TrafficRecord &rec, TextValues &v)
{
    address_text(kFamilyIpv4, rec.src_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.src);
    address_text(kFamilyIpv4, rec.port_block.nat_addr_bytes, Ipv4Order::HostWord, Ipv6Style::Bare, v.nat);
    address_text(kFamilyIpv4, rec.dst_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.dst);
}

}  // namespace

int render_port_block_local_text(const PortBlockLogId &row, const TrafficRecord &rec, char *buf, size_t size)
{
    TextValues v;
    // This has to run before the NAT664 step, which overwrites src and dst but keeps the dotted
    // nat text made here.
    dotted_addresses(rec, v);
    const bool nat664 = row.layout->family == PortBlockFamily::Nat664;
    if (nat664) {
        // The subscriber side as the session texts show addresses.
        address_text(rec.src_family, rec.src_addr, Ipv4Order::HostWord, Ipv6Style::Bracketed, v.src);
        address_text(rec.dst_family, rec.dst_addr, Ipv4Order::HostWord, Ipv6Style::Bracketed, v.dst);
    }
    v.family = nat664 ? "NAT664" : "NAT444";
    v.event = row.event;
    // Any event other than Session takes the port-block template at index 0.
    return write_text(kLocalTexts[row.layout->event == PortBlockEvent::Session ? 1 : 0], rec, v, buf, size);
}

int render_port_block_record_text(const TrafficRecord &rec, char *buf, size_t size)
{
    // The stored action code picks the row, and the row then supplies the event name and the
    // choice of template.
    if (const PortBlockLogId *row = find_nat444_event(rec.port_block.nat444_action))
        return render_port_block_local_text(*row, rec, buf, size);
    // With a size of 0 there is no room even for the terminator, so buf is not touched.
    if (size > 0) buf[0] = '\0';
    return 0;
}

int render_port_block_body(PortBlockBody body, const TrafficRecord &rec, int64_t record_time, char *buf, size_t size)
{
    TextValues v;
    if (body == PortBlockBody::Nat664PortBlock || body == PortBlockBody::Nat664Session) {
        // Each address by its own family, IPv6 without brackets.
        known_address_text(rec.src_family, rec.src_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.src);
        known_address_text(rec.port_block.trans_family, rec.port_block.nat_addr_bytes, Ipv4Order::HostWord,
                           Ipv6Style::Bare, v.nat);
        known_address_text(rec.dst_family, rec.dst_addr, Ipv4Order::HostWord, Ipv6Style::Bare, v.dst);
    } else {
        // The NAT444 and CUCC bodies come here and print dotted addresses without looking at the
        // record's family fields.
        dotted_addresses(rec, v);
    }
    // Set for every body, though only the three CUCC templates name {time} or {duration}.
    v.time = record_time;
    return write_text(kBodies[static_cast<size_t>(body)], rec, v, buf, size);
}

}  // namespace zr
