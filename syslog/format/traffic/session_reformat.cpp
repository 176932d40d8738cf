// Session logs for remote syslog servers: the default and ZTNA reformat
// callbacks, and the registration of every session reformatter.
#include <algorithm>
#include <span>

#include "syslog/format/traffic/session_reformat_customer.hpp"
#include "syslog/format/traffic/session_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

bool in_range(uint32_t log_id, uint32_t first, uint32_t last) { return log_id >= first && log_id <= last; }

bool default_form_renders(uint32_t log_id) {
    return in_range(log_id, 0x44243633, 0x44243637) || in_range(log_id, 0x4424363d, 0x44243641) ||
           log_id == 0x44243646;
}

bool ztna_form_renders(uint32_t log_id) { return in_range(log_id, 0x44243657, 0x44243660); }

// The common header, then the session text with the times shifted by the
// record's clock reference.
int reformat_session(zr_reformat_ctx_t *ctx, char *out, int size, SessionForm form) {
    if (ctx == nullptr || ctx->record == nullptr || out == nullptr || size <= 0) return -1;
    const uint32_t log_id = ctx->record->hdr.log_id;
    if (!(form == SessionForm::Ztna ? ztna_form_renders(log_id) : default_form_renders(log_id))) return 0;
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
    const int n = render_session_text(log_id, *rec, protocol_name, style, out + h, static_cast<size_t>(room));
    if (n < 0) return -1;
    return h + clamp_text(n, room);
}

struct Registration {
    zr_log_reformat_cb callback;
    uint32_t dest;
    uint32_t format_type;
    std::span<const uint32_t> log_ids;
};

constexpr uint32_t kDefaultIds[] = {
    0x4424360b, 0x4424360c, 0x44243613, 0x44243618, 0x44243619, 0x44243625, 0x44243627, 0x44243633, 0x44243634,
    0x44243635, 0x44243636, 0x44243637, 0x4424363d, 0x4424363e, 0x4424363f, 0x44243640, 0x44243641, 0x44243646,
};
constexpr uint32_t kSgcc6000Ids[] = {0x4424363e, 0x44243640, 0x44243634, 0x44243636};
constexpr uint32_t kSgcc5000Ids[] = {0x44243640, 0x44243636};
constexpr uint32_t kZtnaIds[] = {0x44243657, 0x44243658, 0x44243659, 0x4424365a, 0x4424365b,
                                 0x4424365c, 0x4424365d, 0x4424365e, 0x4424365f, 0x44243660};

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                           uint16_t format_type) {
    (void)dest;
    (void)format_type;
    return zr::reformat_session(ctx, out, size, zr::SessionForm::Standard);
}

int zr_syslog_ztna_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                uint16_t format_type) {
    (void)dest;
    (void)format_type;
    return zr::reformat_session(ctx, out, size, zr::SessionForm::Ztna);
}

int zr_syslog_traffic_session_log_reformat_init(void) {
    const zr::Registration registrations[] = {
        {zr_syslog_traffic_session_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_DEFAULT, zr::kDefaultIds},
        {zr_syslog_sgcc6000_traffic_session_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S6000, zr::kSgcc6000Ids},
        {zr_syslog_sgcc5000_traffic_session_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_SGCC_S5000, zr::kSgcc5000Ids},
        {zr_syslog_ztna_traffic_session_log_reformat, ZR_DEST_STANDARD, ZR_FORMAT_ZTNA, zr::kZtnaIds},
        {zr_syslog_traffic_session_log_reformat_for_orlan, ZR_DEST_KV, ZR_FORMAT_DEFAULT, zr::partner_session_log_ids()},
    };
    int rc = 0;
    for (const auto &r : registrations)
        for (uint32_t log_id : r.log_ids)
            if (zr_syslog_register_log_reformat_cb(log_id, static_cast<int>(r.dest), static_cast<int>(r.format_type),
                                                   r.callback) != 0)
                rc = -1;
    return rc;
}
}
