// NAT logs for remote syslog servers: the common header followed by the NAT
// text of the callback's form, and DS-Lite with a header of its own and a
// terser body.
#include <algorithm>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/nat_table.hpp"
#include "syslog/format/traffic/nat_text.hpp"
#include "syslog/header/common_header.hpp"
#include "syslog/header/text_writer.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// The record of ctx when its log id is one of the given form: null with 0 in
// *rc for another form, null with -1 for a missing or unsound record.
const TrafficRecord *record_of_form(const zr_reformat_ctx_t *ctx, const char *out, int size, NatForm form, int *rc)
{
    *rc = -1;
    // These checks come before the log id is read through ctx->record, and leave *rc at -1 so the
    // callback reports a failure.
    if (ctx == nullptr || ctx->record == nullptr || out == nullptr || size <= 0) return nullptr;
    const NatLogId *row = find_nat_log_id(ctx->record->hdr.log_id);
    // An id with no row in the NAT table counts as another form too, so the callback returns 0
    // with nothing written to out.
    if (row == nullptr || row->layout->form != form) {
        *rc = 0;
        return nullptr;
    }
    // *rc is still -1 here, which is what the callback returns if this gives null. With a record
    // in hand, *rc is not read.
    return stored_traffic_record(ctx);
}

// Serves every form except DS-Lite. The result counts header and body together.
int reformat_nat(zr_reformat_ctx_t *ctx, char *out, int size, NatForm form)
{
    // Left unset because record_of_form assigns it before its first return.
    int rc;
    const TrafficRecord *rec = record_of_form(ctx, out, size, form, &rc);
    if (rec == nullptr) return rc;

    // The length returned is also the offset of the body, which starts right behind the header in
    // the same buffer.
    const int h = zr_syslog_generate_syslog_common_hdr_msg(out, static_cast<uint32_t>(size), ctx);
    if (h < 0) return -1;
    const int room = size - h;
    // Must precede the name lookup, which depends on the thread's current ICMP type. Without it
    // the name could follow whichever log this thread handled before.
    zr_syslog_set_icmp_type(rec->icmp_type);
    const char *protocol_name = zr_syslog_get_prot_string(rec->protocol);
    const int n = render_nat_form_text(form, *rec, protocol_name, out + h, static_cast<size_t>(room));
    return h + clamp_text(n, room);
}

// "<pri>Mon dd hh:mm:ss host log-id <log type>@<module>: ", the priority from
// the id's default severity and the server's facility.
int ds_lite_header(const zr_reformat_ctx_t &ctx, char *out, int size)
{
    // record_of_form does not check the server, and the facility below is read from it.
    if (ctx.server == nullptr) return -1;
    const zr_log_hdr_t &hdr = ctx.record->hdr;
    // The syslog priority is facility times 8 plus severity: facility 16 with severity 6 gives
    // 134.
    const int pri = static_cast<int>(ZR_LOG_ID_SEVERITY(hdr.log_id) + 8 * ctx.server->facility);
    const std::tm &t = ctx.record_tm;
    // A view carries its own length, so the host is printed below with "%.*s" and needs no
    // terminator.
    const std::string_view host = field_text(ctx.host_name);
    const char *module = get_module_name_with_type(static_cast<int>(ctx.log_type), appid2appname(hdr.sender_app_id),
                                                   moduleid2name(static_cast<int>(ZR_LOG_ID_MODULE(hdr.log_id))));
    TextWriter w(out, static_cast<size_t>(size));
    // The day is padded with a space and the id with zeros: day 5 prints as " 5" and id 0x1a2b as
    // 00001a2b.
    w.append("<%d>%s %2d %02d:%02d:%02d %.*s %08x %s%s@%s: ", pri, month_abbrev(t.tm_mon), t.tm_mday, t.tm_hour,
             t.tm_min, t.tm_sec, static_cast<int>(host.size()), host.data(), hdr.log_id, "",
             type_int2str(ctx.log_type), text_or_empty(module));
    return w.result();
}

// Differs from reformat_nat in the header and in passing no protocol name, so the thread's ICMP
// type is left alone.
int reformat_ds_lite(zr_reformat_ctx_t *ctx, char *out, int size)
{
    int rc;
    const TrafficRecord *rec = record_of_form(ctx, out, size, NatForm::DsLite, &rc);
    if (rec == nullptr) return rc;
    // ctx can be dereferenced here because a non-null record means record_of_form found both ctx
    // and its record present.
    const int h = ds_lite_header(*ctx, out, size);
    if (h < 0) return -1;
    const int room = size - h;
    return h + clamp_text(render_ds_lite_remote_body(*rec, out + h, static_cast<size_t>(room)), room);
}

}  // namespace
}  // namespace zr

// The form is fixed by the callback's name, while dest and format_type have no effect on the text.
#define ZR_NAT_REFORMAT(name, form)                                                            \
    int name(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest, uint16_t format_type) \
    {                                                                                          \
        (void)dest;                                                                            \
        (void)format_type;                                                                     \
        return zr::reformat_nat(ctx, out, size, zr::NatForm::form);                            \
    }

extern "C" {

// Callbacks sharing a form are interchangeable: only the form is compared, so the 4to6 source
// callback also accepts a 6to4 source log.
ZR_NAT_REFORMAT(zr_syslog_traffic_snat_expand_log_reformat, SourceExpand)
ZR_NAT_REFORMAT(zr_syslog_traffic_snat_ipv6_log_reformat, Source)
ZR_NAT_REFORMAT(zr_syslog_traffic_snat_4to6_log_reformat, Source)
ZR_NAT_REFORMAT(zr_syslog_traffic_snat_6to4_log_reformat, Source)
ZR_NAT_REFORMAT(zr_syslog_traffic_dnat_expand_log_reformat, DestinationExpand)
ZR_NAT_REFORMAT(zr_syslog_traffic_dnat_ipv6_log_reformat, Destination)
ZR_NAT_REFORMAT(zr_syslog_traffic_dnat_4to6_log_reformat, Destination)
ZR_NAT_REFORMAT(zr_syslog_traffic_dnat_6to4_log_reformat, Destination)
ZR_NAT_REFORMAT(zr_syslog_traffic_dnat_source_trans_ipv6_log_reformat, SourceTranslating)
ZR_NAT_REFORMAT(zr_syslog_traffic_dnat_source_trans_expand_log_reformat, SourceTranslating)
ZR_NAT_REFORMAT(zr_syslog_traffic_dnat_source_trans_4to6_log_reformat, SourceTranslating)
ZR_NAT_REFORMAT(zr_syslog_traffic_dnat_source_trans_6to4_log_reformat, SourceTranslating)

int zr_syslog_traffic_nat_ds_lite_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                               uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::reformat_ds_lite(ctx, out, size);
}
}
