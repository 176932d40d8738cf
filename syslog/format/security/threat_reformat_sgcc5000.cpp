// The SGCC S5000 form of the threat logs: the S5000 header, then protocol, threat
// name, source and second destination separated by single spaces, and a newline.
#include "syslog/format/address_text.hpp"
#include "syslog/format/body_line.hpp"
#include "syslog/format/security/threat_record.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_protocol.h"
#include "zr_syslog_threat_reformat.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

int threat_log_sgcc5000_reformat(const zr_reformat_ctx_t *ctx, char *out, int size)
{
    StoredThreat s;
    if (out == nullptr || size < 2 || !load_threat_record(ctx, s)) return -1;
    const ThreatRecord &t = s.record;

    char protocol[kAddressTextSize] = {};
    zr_syslog_protocol2str(protocol, t.src_family == kFamilyIpv6, threat_protocol16(t));
    const int h = zr_syslog_generate_sg5000_hdr_msg(out, size, ctx);

    // IPv6 in upper case without brackets; any other family as the first four
    // bytes in their stored order.
    char src[kAddressTextSize];
    char dst[kAddressTextSize];
    address_text(t.src_family, t.src_addr, Ipv4Order::NetworkBytes, Ipv6Style::Bare, src);
    address_text(t.dst2_family, t.dst2_addr, Ipv4Order::NetworkBytes, Ipv6Style::Bare, dst);
    return append_body_line(out, size, h, LOG_TR("3 2 %s %s %s %u %s %u"), protocol, s.threat_name, src,
                            static_cast<unsigned>(t.src_port), dst, static_cast<unsigned>(t.dst2_port));
}

}  // namespace
}  // namespace zr

extern "C" ZR_API int zr_syslog_threat_log_ngfw_sgcc5000_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                  uint32_t /*dest*/, uint16_t /*format_type*/)
{
    return zr::threat_log_sgcc5000_reformat(ctx, out, size);
}
