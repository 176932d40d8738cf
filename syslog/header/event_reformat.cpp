// Event logs for the SGCC receivers: the S5000 form of the login events (the
// two texts of the event record) and of the other events (their stored text),
// and the S6000 form of the device information and device state events.
#include "syslog/format/body_line.hpp"
#include "syslog/format/catalogue_text.hpp"
#include "syslog/header/bounded_text.hpp"
#include "syslog/header/event_record.hpp"
#include "syslog/header/event_table.hpp"
#include "syslog/transport/log_record.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

// The header kinds of the S6000 forms.
constexpr int kS6000DeviceInfoHeader = 0;
constexpr int kS6000AddressHeader = 1;

bool context_given(const zr_reformat_ctx_t *ctx, const char *out, int size)
{
    return ctx != nullptr && ctx->record != nullptr && out != nullptr && size > 0;
}

bool rendered_here(const zr_reformat_ctx_t *ctx, uint32_t bits)
{
    const EventLogId *row = find_event_log_id(ctx->record->hdr.log_id);
    return row != nullptr && (row->renders & bits) != 0;
}

enum class LoginField : uint8_t { Field1, Field2 };
constexpr LoginField kLoginFields[] = {LoginField::Field1, LoginField::Field2};

int login_event_sgcc5000(zr_reformat_ctx_t *ctx, char *out, int size)
{
    if (!context_given(ctx, out, size)) return -1;
    if (!rendered_here(ctx, kEventSgcc5000Login)) return 0;
    StoredEvent event;
    if (!load_event_record(ctx, event)) return -1;
    const char *body = LOG_TR(find_event_log_id(ctx->record->hdr.log_id)->login_body);
    const int h = zr_syslog_generate_sg5000_hdr_msg(out, size, ctx);
    return append_written_body_line(out, size, h, [&](TemplateWriter &w) {
        write_catalogue_text(w, body, std::span<const LoginField>(kLoginFields), [&](LoginField f) {
            return text_value(f == LoginField::Field1 ? event.field1 : event.field2);
        });
    });
}

// The stored text keeps its own newline, so the message ends in two.
int common_event_sgcc5000(zr_reformat_ctx_t *ctx, char *out, int size)
{
    if (!context_given(ctx, out, size) || !stored_lengths_sound(ctx->record->hdr)) return -1;
    const std::string_view text = stored_message_text(*ctx->record);
    const int h = zr_syslog_generate_sg5000_hdr_msg(out, size, ctx);
    return append_written_body_line(out, size, h, [&](TemplateWriter &w) { w.text(text); });
}

int event_sgcc6000(zr_reformat_ctx_t *ctx, char *out, int size)
{
    if (!context_given(ctx, out, size)) return -1;
    const bool device_info = rendered_here(ctx, kEventSgcc6000DeviceInfo);
    if (!device_info && !rendered_here(ctx, kEventSgcc6000Text)) return 0;
    if (ctx->server == nullptr || !stored_lengths_sound(ctx->record->hdr)) return -1;

    char device_ip[sizeof ctx->server->device_ipv4 + 1];  // the field may fill its width
    copy_field(device_ip, field_text(ctx->server->device_ipv4));
    const char *header = log_guodian_hdr_generate(device_info ? kS6000DeviceInfoHeader : kS6000AddressHeader,
                                                  device_ip, ctx->server->device_mac, &ctx->record_tm);
    if (device_info) return append_written_body_line(out, size, 0, [&](TemplateWriter &w) { w.text(header); });
    // The stored text ends with its own newline.
    TemplateWriter w(out, static_cast<size_t>(size));
    w.text(header);
    w.text(stored_message_text(*ctx->record));
    return clamp_text(w.finish(), size);
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_login_event_log_sgcc5000_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::login_event_sgcc5000(ctx, out, size);
}

int zr_syslog_common_event_log_sgcc5000_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                 uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::common_event_sgcc5000(ctx, out, size);
}

int zr_syslog_sgcc6000_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                    uint16_t format_type)
{
    (void)dest;
    (void)format_type;
    return zr::event_sgcc6000(ctx, out, size);
}
}
