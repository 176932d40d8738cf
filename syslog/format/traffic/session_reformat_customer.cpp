// Session logs in customer formats: the partner key=value form (no syslog
// header), the SGCC S5000 form and the SGCC S6000 form.
#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/session_table.hpp"
#include "syslog/format/traffic/session_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// Must run before any other use of ctx, since the callers go straight on to ctx->record->hdr.
// Requiring size > 0 also keeps the cast to size_t in partner_form from turning a negative size
// into a huge one. ctx->server is not covered; sgcc6000_form tests it itself.
bool context_given(const zr_reformat_ctx_t *ctx, const char *out, int size)
{
    return ctx != nullptr && ctx->record != nullptr && out != nullptr && size > 0;
}

int partner_form(const zr_reformat_ctx_t *ctx, char *out, int size)
{
    if (!context_given(ctx, out, size)) return -1;
    // The partner form prints a log id of its own for each stored one.
    const SessionLogId *id = find_session_log_id(ctx->record->hdr.log_id);
    // An id outside this form gives -1, whereas the two SGCC forms give 0. The row itself is
    // needed here, not just session_rendered_by, because its partner_log_id is what gets printed.
    if (id == nullptr || (id->renders & kSessionPartnerForm) == 0) return -1;
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr) return -1;
    // Has to precede the name lookup, which names the protocol from the thread's current ICMP
    // type; otherwise the name could come from an earlier record.
    zr_syslog_set_icmp_type(rec->icmp_type);
    const char *protocol_name = zr_syslog_get_prot_string(rec->protocol);
    const SessionClock clock{&ctx->record_tm, ctx->record_time};
    return clamp_text(render_partner_text(id->partner_log_id, *rec, protocol_name, clock, out, static_cast<size_t>(size)),
                      size);
}

int sgcc5000_form(zr_reformat_ctx_t *ctx, char *out, int size)
{
    if (!context_given(ctx, out, size)) return -1;
    // Returns 0 for an id that is not rendered, so nothing is written to out in that case.
    if (!session_rendered_by(ctx->record->hdr.log_id, kSessionSgcc5000Form)) return 0;
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr) return -1;
    const TrafficAddressTexts a(*rec, Ipv6Style::Bracketed);
    const int h = zr_syslog_generate_sg5000_hdr_msg(out, size, ctx);
    return append_body_line(out, size, h, LOG_TR("3 1 %s %s %u %s %u"), zr_syslog_get_prot_string2(rec->protocol),
                            a.src, static_cast<unsigned>(rec->src_port), a.dst, static_cast<unsigned>(rec->dst_port));
}

int sgcc6000_form(zr_reformat_ctx_t *ctx, char *out, int size)
{
    if (!context_given(ctx, out, size)) return -1;
    const uint32_t log_id = ctx->record->hdr.log_id;
    if (!session_rendered_by(log_id, kSessionSgcc6000Form0 | kSessionSgcc6000Form1)) return 0;
    // The row's bit picks the last body field: 0x44243636 carries the Form0 bit and ends in "|*0",
    // 0x44243634 carries the Form1 bit and ends in "|*1".
    const bool ends_in_zero = session_rendered_by(log_id, kSessionSgcc6000Form0);
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr || ctx->server == nullptr) return -1;
    const TrafficAddressTexts a(*rec, Ipv6Style::Bracketed);

    // One byte longer than the field, which leaves room for a terminator behind an address that
    // fills the field completely.
    char device_ip[sizeof ctx->server->device_ipv4 + 1];
    copy_field(device_ip, field_text(ctx->server->device_ipv4));
    const int h = put_header_text(out, size, log_guodian_hdr_generate(2, device_ip, ctx->server->device_mac, &ctx->record_tm));
    return append_body_line(out, size, h,
                            ends_in_zero ? LOG_TR("%s|*%u|*%s|*%u|*%s|*0") : LOG_TR("%s|*%u|*%s|*%u|*%s|*1"), a.src,
                            static_cast<unsigned>(rec->src_port), a.dst, static_cast<unsigned>(rec->dst_port),
                            zr_syslog_get_prot_string2(rec->protocol));
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_traffic_session_log_reformat_for_orlan(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                     uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    // dest and format_type can be ignored because the session table ties this callback to one
    // destination and one format.
    return zr::partner_form(ctx, out, size);
}

int zr_syslog_sgcc5000_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::sgcc5000_form(ctx, out, size);
}

int zr_syslog_sgcc6000_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::sgcc6000_form(ctx, out, size);
}
}
