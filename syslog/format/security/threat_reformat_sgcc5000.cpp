// The SGCC S5000 form of the threat logs: the S5000 header, then protocol, threat
// name, source and second destination separated by single spaces, and a newline.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "syslog/format/security/threat_reformat.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_protocol.h"
#include "zr_syslog_threat_reformat.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

constexpr size_t kS5000TextSize = 64;

// IPv6 in upper case without brackets; any other family as the first four bytes
// in their stored order.
const char *s5000_address(uint8_t family, const uint8_t (&addr)[16], char (&text)[kS5000TextSize])
{
    if (family == kThreatFamilyIpv6)
        ipv6_upper_text(addr, text, sizeof text);
    else
        snprintf(text, sizeof text, "%d.%d.%d.%d", addr[0], addr[1], addr[2], addr[3]);
    return text;
}

int threat_log_sgcc5000_reformat(const zr_reformat_ctx_t *ctx, char *out, int size)
{
    StoredThreat s;
    if (out == nullptr || size < 2 || !load_threat_record(ctx, s))
        return -1;
    const ThreatRecord &t = s.record;

    char protocol[kS5000TextSize] = {};
    zr_syslog_protocol2str(protocol, t.src_family == kThreatFamilyIpv6, threat_protocol16(t));

    int h = zr_syslog_generate_sg5000_hdr_msg(out, size, ctx);
    if (h < 0)
        return -1;
    h = std::min(h, size - 2);  // the newline and the NUL always fit

    char src[kS5000TextSize];
    char dst[kS5000TextSize];
    const int room = size - h;
    // Room minus one: the body is cut to room - 2 characters, leaving the newline's place.
    const int n = snprintf(out + h, static_cast<size_t>(room - 1), LOG_TR("3 2 %s %s %s %u %s %u"),
                           protocol, s.threat_name.c_str(), s5000_address(t.src_family, t.src_addr, src),
                           static_cast<unsigned>(t.src_port), s5000_address(t.dst2_family, t.dst2_addr, dst),
                           static_cast<unsigned>(t.dst2_port));
    const int body = n < 0 ? 0 : std::min(n, room - 2);
    out[h + body] = '\n';
    out[h + body + 1] = '\0';
    return h + body + 1;
}

}  // namespace
}  // namespace zr

extern "C" ZR_API int zr_syslog_threat_log_ngfw_sgcc5000_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                  uint32_t /*dest*/, uint16_t /*format_type*/)
{
    return zr::threat_log_sgcc5000_reformat(ctx, out, size);
}
