// The log id reference: the list of families, and the pieces every family's
// describe function shares.
#include "syslog/format/log_id_reference.hpp"

namespace zr {

std::vector<ReferenceFamily> log_id_reference()
{
    // A new family adds its describe function here.
    return {
        event_family_reference(),
        session_family_reference(),
        nat_family_reference(),
        port_block_family_reference(),
        pbr_family_reference(),
        web_surfing_family_reference(),
        sandbox_family_reference(),
        threat_family_reference(),
        nbc_family_reference(),
        data_security_family_reference(),
        endpoint_identify_family_reference(),
        epp_family_reference(),
        endpoint_tag_family_reference(),
    };
}

ReferenceArgument reference_argument(const ArgStep &step)
{
    ReferenceArgument a;
    a.c_type = argument_c_type(step.kind);
    // "session.src_label" names the member src_label of the session view.
    const size_t dot = step.name.rfind('.');
    a.field = dot == std::string_view::npos ? step.name : step.name.substr(dot + 1);
    switch (step.kind) {
    case ArgKind::Text:
        a.note = "text; at most " + std::to_string(step.width - 1) + " characters are kept";
        break;
    case ArgKind::Time:
        a.note = "seconds since the epoch";
        break;
    case ArgKind::Ipv4Address:
        a.note = "IPv4 address, host byte order";
        break;
    case ArgKind::U32:
        // A u32 member holding an address (its name ends in "addr").
        if (step.name.ends_with("addr")) a.note = "IPv4 address, host byte order";
        break;
    case ArgKind::Ipv6Text:
        a.note = "IPv6 text";
        break;
    case ArgKind::SkipInt:
    case ArgKind::SkipWide:
        a.note = "read and not stored";
        break;
    default:
        break;
    }
    return a;
}

std::vector<ReferenceRenderer> reference_renderers(uint32_t renders, std::span<const Reformatter> reformatters,
                                                   const std::function<std::string(const Reformatter &)> &note_of)
{
    std::vector<ReferenceRenderer> out;
    for (const Reformatter &f : reformatters)
        if ((renders & f.rows) != 0)
            out.push_back({f.dest, f.format_type, f.name, (renders & f.rows & ~f.quiet) != 0,
                           note_of ? note_of(f) : std::string()});
    return out;
}

}  // namespace zr
