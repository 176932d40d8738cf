// Session logs for remote syslog servers: the default and ZTNA reformat
// callbacks, the common header followed by the session text with its times
// shifted by the record's clock reference.
#include <algorithm>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/session_table.hpp"
#include "syslog/format/traffic/session_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

int reformat_session(zr_reformat_ctx_t *ctx, char *out, int size, SessionForm form)
{
    if (ctx == nullptr || ctx->record == nullptr || out == nullptr || size <= 0) return -1;
    const SessionLogId *id = find_session_log_id(ctx->record->hdr.log_id);
    const uint32_t renders = form == SessionForm::Ztna ? kSessionZtnaForm : kSessionDefaultForm;
    if (id == nullptr || (id->renders & renders) == 0) return 0;
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr) return -1;

    int h = zr_syslog_generate_syslog_common_hdr_msg(out, static_cast<uint32_t>(size), ctx);
    if (h < 0) return -1;
    h = std::min(h, size - 1);
    const int room = size - h;

    zr_syslog_set_icmp_type(rec->icmp_type);
    const char *protocol_name = zr_syslog_get_prot_string(rec->protocol);
    const SessionClock clock{&ctx->record_tm, ctx->record_time};
    // The ZTNA form has no ACL text: actions 8 and 9 read "policy default" in its short text.
    const SessionTextStyle style{form, form == SessionForm::Standard, &clock};
    const int n = render_session_text(id, *rec, protocol_name, style, out + h, static_cast<size_t>(room));
    if (n < 0) return -1;
    return h + clamp_text(n, room);
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                           uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::reformat_session(ctx, out, size, zr::SessionForm::Standard);
}

int zr_syslog_ztna_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::reformat_session(ctx, out, size, zr::SessionForm::Ztna);
}
}
