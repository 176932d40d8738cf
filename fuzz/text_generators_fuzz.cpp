// The log daemon's text generators over an arbitrary stored traffic record:
// the 1192-byte traffic log header at the start of a stored text area (the
// text that follows it ends in a NUL, as every record the daemon keeps), and
// an output buffer of any size.
//
// Covers: get_traffic_log_msg_str with the record's own subtype or any of the
// subtypes it dispatches (session 1, NAT 3/4/6/7, web surfing 5, PBR 11,
// stored text 13, others), logd_traffic_session_get_log_msg_str,
// logd_ztna_traffic_session_get_log_msg_str, logd_traffic_pbr_get_log_msg_str,
// get_reformat_traffic_pbr_log_msg, logd_traffic_web_surfing_get_log_msg_str,
// logd_traffic_nat_get_log_msg_str and every NAT, DS-Lite and port-block
// generator (logd_traffic_*_get_log_format_msg_str,
// get_traffic_nat_dnat_with_source_trans_log_msg_str,
// logd_traffic_nat444_* / nat664_*_log_format_msg_str),
// get_acl_profile_log_msg_str, get_a3user, get_a3server, get_host.
//
// Input: a Control block (pick: the log id, from the argument lists, or with
// bit 15 the input's own; lengths: the subtype, 0 the record's own; header:
// the languages; out_size: the output buffer, 1 + value; record_format: the
// generator), a u32 log id, three
// texts for the ACL-profile text (protocol, source, destination), the record
// (1192 bytes, zeros where the input ends) and the text behind it.
#include <cstring>
#include <string>

#include "support/argument_lists.hpp"
#include "support/fuzz_setup.hpp"

using namespace zr::fuzz;

namespace {

using Generator = int (*)(uint32_t log_id, const traffic_log_hdr *rec, char *buf, int size);
using RecordGenerator = int (*)(const traffic_log_hdr *rec, char *buf, int size);

// The generators that take no log id, under the common signature.
template <RecordGenerator G>
int without_log_id(uint32_t, const traffic_log_hdr *rec, char *buf, int size)
{
    return G(rec, buf, size);
}
int pbr_remote_text(uint32_t, const traffic_log_hdr *rec, char *buf, int size)
{
    return get_reformat_traffic_pbr_log_msg(buf, size, rec);
}

constexpr Generator kGenerators[] = {
    get_traffic_log_msg_str,
    logd_traffic_session_get_log_msg_str,
    logd_ztna_traffic_session_get_log_msg_str,
    without_log_id<logd_traffic_pbr_get_log_msg_str>,
    pbr_remote_text,
    logd_traffic_web_surfing_get_log_msg_str,
    without_log_id<logd_traffic_nat_get_log_msg_str>,
    without_log_id<logd_traffic_snat_expand_get_log_format_msg_str>,
    without_log_id<logd_traffic_snat_ipv6_get_log_format_msg_str>,
    without_log_id<logd_traffic_snat_4to6_get_log_format_msg_str>,
    without_log_id<logd_traffic_snat_6to4_get_log_format_msg_str>,
    without_log_id<logd_traffic_dnat_expand_get_log_format_msg_str>,
    without_log_id<logd_traffic_dnat_ipv6_get_log_format_msg_str>,
    without_log_id<logd_traffic_dnat_4to6_get_log_format_msg_str>,
    without_log_id<logd_traffic_dnat_6to4_get_log_format_msg_str>,
    without_log_id<get_traffic_nat_dnat_with_source_trans_log_msg_str>,
    without_log_id<logd_traffic_dnat_source_trans_v4_get_log_format_msg_str>,
    without_log_id<logd_traffic_dnat_source_trans_4to6_get_log_format_msg_str>,
    without_log_id<logd_traffic_dnat_source_trans_6to4_get_log_format_msg_str>,
    without_log_id<logd_traffic_dnat_source_trans_v6_get_log_format_msg_str>,
    without_log_id<logd_traffic_nat_ds_lite_get_log_format_msg_str>,
    without_log_id<logd_traffic_nat444_user_alloc_port_log_format_msg_str>,
    without_log_id<logd_traffic_nat444_user_free_port_log_format_msg_str>,
    without_log_id<logd_traffic_nat444_user_exhausted_port_log_format_msg_str>,
    without_log_id<logd_traffic_nat444_session_start_log_format_msg_str>,
    without_log_id<logd_traffic_nat444_session_end_log_format_msg_str>,
    without_log_id<logd_traffic_nat664_user_alloc_port_log_format_msg_str>,
    without_log_id<logd_traffic_nat664_user_free_port_log_format_msg_str>,
    without_log_id<logd_traffic_nat664_user_exhausted_port_log_format_msg_str>,
    without_log_id<logd_traffic_nat664_session_start_log_format_msg_str>,
    without_log_id<logd_traffic_nat664_session_end_log_format_msg_str>,
};

// The subtypes the lengths bits may force (0 keeps the record's own).
constexpr uint16_t kSubtypes[] = {0, 1, 3, 4, 5, 6, 7, 11, 13, 2, 0xffff};

void check_user_member(const char *text, size_t width)
{
    // A constant "-" or a terminated text of at most the member's width.
    if (std::strlen(text) > width) {
        std::fprintf(stderr, "user member of %zu characters from a %zu-byte field\n", std::strlen(text), width);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    const std::optional<Control> control = take_control(bytes);
    if (!control) return 0;
    Input in(bytes);
    uint32_t log_id = in.take<uint32_t>();
    const std::vector<ArgumentList> &lists = argument_lists();
    if (!(control->pick & 0x8000) && !lists.empty()) log_id = lists[control->pick % lists.size()].log_id;
    const std::string protocol(in.text()), src(in.text()), dst(in.text());

    // The stored text area: the record, the text behind it, a NUL.
    const std::span<const uint8_t> record = in.bytes(ZR_TRAFFIC_LOG_HDR_SIZE);
    const std::span<const uint8_t> text = in.rest();
    const size_t area_size = ZR_TRAFFIC_LOG_HDR_SIZE + text.size() + 1;
    std::unique_ptr<uint8_t[]> area(new uint8_t[area_size]());
    if (!record.empty()) std::memcpy(area.get(), record.data(), record.size());
    if (!text.empty()) std::memcpy(area.get() + ZR_TRAFFIC_LOG_HDR_SIZE, text.data(), text.size());
    auto *rec = reinterpret_cast<traffic_log_hdr *>(area.get());
    const uint16_t subtype = kSubtypes[control->lengths % std::size(kSubtypes)];
    if (subtype != 0) rec->subtype = subtype;

    set_languages(*control);
    const size_t out_size = 1 + control->out_size % ZR_MESSAGE_BUF_SIZE;
    const auto out = output_buffer(out_size);
    const Generator generate = kGenerators[control->record_format % std::size(kGenerators)];
    const int n = generate(log_id, rec, out.get(), static_cast<int>(out_size));
    check_message(n, out.get(), out_size);

    // The ACL-profile text reports the formatter's length; what it wrote is cut and terminated.
    const int m = get_acl_profile_log_msg_str(protocol.c_str(), out.get(), static_cast<int>(out_size), src.c_str(),
                                              dst.c_str(), rec, "deny");
    if (m >= 0 && std::memchr(out.get(), '\0', out_size) == nullptr) {
        std::fprintf(stderr, "ACL-profile text of %d not terminated in %zu bytes\n", m, out_size);
        std::abort();
    }

    check_user_member(get_a3user(rec), sizeof rec->a3user);
    check_user_member(get_a3server(rec), sizeof rec->a3server);
    check_user_member(get_host(rec), sizeof rec->host);
    return 0;
}
