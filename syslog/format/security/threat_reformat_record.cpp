// Taking the threat record out of a stored log record, and the address texts
// that the threat reformatters share.
#include "syslog/format/security/threat_reformat.hpp"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstring>

namespace zr {
namespace {

template <size_t N>
void terminate_within(char (&text)[N])
{
    text[N - 1] = '\0';
}

}  // namespace

bool load_threat_record(const zr_reformat_ctx_t *ctx, ThreatRecord &out)
{
    if (ctx == nullptr || ctx->record == nullptr)
        return false;
    const zr_log_record_t &rec = *ctx->record;
    if (rec.hdr.private_len < kThreatRecordSize)
        return false;
    std::memcpy(&out, rec.text, sizeof out);
    terminate_within(out.src_zone);
    terminate_within(out.src_region_name);
    terminate_within(out.src_region_id);
    terminate_within(out.dst_zone);
    terminate_within(out.dst_region_name);
    terminate_within(out.dst_region_id);
    terminate_within(out.app_name);
    terminate_within(out.threat_name);
    return true;
}

void ascii_upper(char *text)
{
    for (char *p = text; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
}

bool ipv6_upper_text(const uint8_t (&addr)[16], char *buf, size_t size)
{
    if (inet_ntop(AF_INET6, addr, buf, static_cast<socklen_t>(size)) == nullptr) {
        buf[0] = '\0';
        return false;
    }
    ascii_upper(buf);
    return true;
}

uint32_t ipv4_net_word(const uint8_t (&addr)[16])
{
    uint32_t word;
    std::memcpy(&word, addr, sizeof word);
    return word;
}

}  // namespace zr
