// PBR logs for remote syslog servers: the common header followed by the PBR
// text rebuilt from the stored record.
#include <algorithm>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/pbr_table.hpp"
#include "syslog/format/traffic/pbr_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

int pbr_remote_body(char *out, int size, const TrafficRecord &rec)
{
    // Protocol names of ICMP records follow the type the record was made with.
    zr_syslog_set_icmp_type(rec.icmp_type);
    const char *protocol_name = zr_syslog_get_prot_string(rec.protocol);
    return clamp_text(render_pbr_text(rec, protocol_name, PbrForm::Remote, out, static_cast<size_t>(size)), size);
}

int reformat_pbr(zr_reformat_ctx_t *ctx, char *out, int size)
{
    if (ctx == nullptr || ctx->record == nullptr || out == nullptr || size <= 0) return -1;
    const PbrLogId *id = find_pbr_log_id(ctx->record->hdr.log_id);
    if (id == nullptr || (id->renders & kPbrDefaultForm) == 0) return 0;
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr) return -1;

    int h = zr_syslog_generate_syslog_common_hdr_msg(out, static_cast<uint32_t>(size), ctx);
    if (h < 0) return -1;
    h = std::min(h, size - 1);
    const int n = pbr_remote_body(out + h, size - h, *rec);
    return n < 0 ? -1 : h + n;
}

}  // namespace
}  // namespace zr

extern "C" {

int get_reformat_traffic_pbr_log_msg(char *out, int size, const traffic_log_hdr *rec)
{
    if (!zr::traffic_record_given(rec)) return -1;
    if (out == nullptr || size <= 0) return -1;
    return zr::pbr_remote_body(out, size, *rec);
}

int zr_syslog_traffic_pbr_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                       uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::reformat_pbr(ctx, out, size);
}
}
