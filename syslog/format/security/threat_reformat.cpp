// The threat reformatter for the log daemon's further destinations: a block of
// label and value lines (key 5), the same block behind the common header with the
// countries and cities of both ends (key 11), and a key=value line (key 12).
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "syslog/format/body_line.hpp"
#include "syslog/format/security/threat_text.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_protocol.h"
#include "zr_syslog_threat_reformat.h"

namespace zr {
namespace {

constexpr int kLanguageTranslated = 2;

bool texts_translated() { return _system_language == kLanguageTranslated; }

// Room for the IPv6 text of these forms.
constexpr size_t kIpv6TextSize = 40;

// Which of the record's two destination groups a form shows.
enum class DstGroup { first, second };

enum class AddrRole { source, destination };

const char *address_text(uint8_t family, const uint8_t (&addr)[16], AddrRole role, char (&v6)[kIpv6TextSize])
{
    switch (family) {
    case kFamilyIpv4: {
        const uint32_t word = ipv4_network_word(addr);
        // Separate platform buffers, so both addresses can stand in one message.
        return role == AddrRole::source ? nl_ip_sprintf(word) : nl_ip_sprintf2(word);
    }
    case kFamilyIpv6:
        ipv6_upper_text(addr, v6, sizeof v6);
        return v6;
    default:
        return "unknown";
    }
}

// What every form needs besides the record's own members: the time and the
// address and protocol texts. The address texts point into the platform's
// per-thread buffers or into this object.
struct Prepared {
    char src_v6[kIpv6TextSize];
    char dst_v6[kIpv6TextSize];
    ThreatTextInput in;
    explicit Prepared(const StoredThreat &s) : in{s, {}, nullptr, nullptr, 0, nullptr} {}
};

// False when the record time cannot be broken down.
bool prepare(const zr_log_record_t &rec, DstGroup group, Prepared &p)
{
    const ThreatRecord &t = p.in.threat.record;
    const time_t when = static_cast<time_t>(rec.hdr.timestamp);
    if (zr_localtime_r(&when, &p.in.time) == nullptr) return false;
    p.in.src = address_text(t.src_family, t.src_addr, AddrRole::source, p.src_v6);
    if (group == DstGroup::first) {
        p.in.dst = address_text(t.dst_family, t.dst_addr, AddrRole::destination, p.dst_v6);
        p.in.dst_port = t.dst_port;
    } else {
        p.in.dst = address_text(t.dst2_family, t.dst2_addr, AddrRole::destination, p.dst_v6);
        p.in.dst_port = t.dst2_port;
    }
    p.in.protocol = zr_syslog_get_prot_string(t.protocol);
    return true;
}

// A context text within its width, "N/A" when empty.
template <size_t N>
std::string_view place_text(const char (&text)[N])
{
    const std::string_view t = field_text(text);
    return t.empty() ? std::string_view("N/A") : t;
}

int render_block(const zr_log_record_t &rec, const StoredThreat &s, char *out, int size)
{
    Prepared p(s);
    if (!prepare(rec, DstGroup::first, p)) return -1;
    return clamp_text(render_threat_block(p.in, texts_translated(), nullptr, out, static_cast<size_t>(size)), size);
}

int render_header_block(const zr_reformat_ctx_t &ctx, const StoredThreat &s, char *out, int size)
{
    const zr_log_record_t &rec = *ctx.record;
    const zr_log_server_cfg_t *server = ctx.server;
    if (server == nullptr) return -1;
    int h = zr_syslog_generate_common_hdr_msg(out, size, &rec, ctx.log_type, server->header_style,
                                              server->compact_id_high, server->facility, &ctx.record_tm,
                                              server->header_flags, ctx.serial_number, ctx.type_prefix,
                                              ctx.device_tag, ctx.host_name, 0);
    if (h < 0) return -1;
    h = std::min(h, size - 1);  // a header cut by the room leaves none for the block
    const int room = size - h;

    Prepared p(s);
    if (!prepare(rec, DstGroup::second, p)) return -1;
    const bool translated = texts_translated();
    const ThreatPlaces places{
        place_text(ctx.src_country),
        translated ? place_text(ctx.src_city_translated) : place_text(ctx.src_city),
        place_text(ctx.dst_country),
        translated ? place_text(ctx.dst_city_translated) : place_text(ctx.dst_city),
    };
    const int n = render_threat_block(p.in, translated, &places, out + h, static_cast<size_t>(room));
    return h + clamp_text(n, room);
}

int render_key_value(const zr_log_record_t &rec, const StoredThreat &s, char *out, int size)
{
    Prepared p(s);
    if (!prepare(rec, DstGroup::first, p)) return -1;
    return clamp_text(render_threat_key_value(p.in, out, static_cast<size_t>(size)), size);
}

int threat_log_reformat(const zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest)
{
    if (dest != ZR_DEST_THREAT_BLOCK && dest != ZR_DEST_THREAT_HEADER && dest != ZR_DEST_KV) return 0;
    if (out == nullptr || size <= 0) return -1;
    StoredThreat s;
    if (!load_threat_record(ctx, s)) return -1;
    switch (dest) {
    case ZR_DEST_THREAT_BLOCK:
        return render_block(*ctx->record, s, out, size);
    case ZR_DEST_THREAT_HEADER:
        return render_header_block(*ctx, s, out, size);
    default:
        return render_key_value(*ctx->record, s, out, size);
    }
}

}  // namespace
}  // namespace zr

extern "C" ZR_API int zr_syslog_threat_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t /*format_type*/)
{
    return zr::threat_log_reformat(ctx, out, size, dest);
}
