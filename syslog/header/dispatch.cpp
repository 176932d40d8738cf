// The dispatch from a stored record and one server to the message for that server:
// its reformat callback, or the standard form (common header + stored text).
#include <cstring>
#include <ctime>

#include "syslog/header/context_layout.hpp"
#include "syslog/header/text_writer.hpp"
#include "syslog/transport/log_record.hpp"
#include "zr_syslog_header.h"

namespace zr {
namespace {

constexpr uint32_t kMaxMessageChars = ZR_MESSAGE_BUF_SIZE - 1;

struct DispatchInput {
    uint32_t log_type;
    const zr_log_record_t *record;
    const char *serial_number;
    const char *type_prefix;
    const char *host_name;
    const char *device_tag;
    const std::tm *tm;
    time_t record_time;
    const zr_log_server_cfg_t *server;
    uint8_t short_header;
};

void build_context(zr_reformat_ctx_t &ctx, const DispatchInput &in)
{
    std::memset(&ctx, 0, sizeof ctx);
    ctx.record = in.record;
    ctx.log_type = in.log_type;
    ctx.record_tm = *in.tm;
    ctx.record_time = in.record_time;
    copy_field(ctx.device_tag, in.device_tag);
    copy_field(ctx.host_name, in.host_name);
    copy_field(ctx.serial_number, in.serial_number);
    copy_field(ctx.type_prefix, in.type_prefix);
    ctx.short_header = in.short_header;
    ctx.server = in.server;
}

// Common header, then the stored message text ending in exactly one newline.
int render_standard_form(const zr_reformat_ctx_t &ctx, char *out)
{
    const zr_log_hdr_t &hdr = ctx.record->hdr;
    const uint32_t stated = hdr.text_len - hdr.private_len;  // NUL included
    if (stated == 0) return -1;
    const char *text = ctx.record->text + hdr.private_len;
    const size_t chars = strnlen(text, stated);

    const int h = zr_syslog_generate_syslog_common_hdr_msg(out, ZR_MESSAGE_BUF_SIZE, &ctx);
    if (h < 0) return -1;
    const size_t room = kMaxMessageChars - static_cast<size_t>(h);
    if (room == 0) return -1;

    // The text keeps its own final newline or gains one; a text too long for the
    // buffer is cut so that the newline still fits.
    const bool ends_in_newline = chars > 0 && text[chars - 1] == '\n';
    size_t body = ends_in_newline ? chars : chars + 1;
    if (body > room) body = room;
    std::memcpy(out + h, text, body - 1);
    out[h + body - 1] = '\n';
    out[h + body] = '\0';
    return h + static_cast<int>(body);
}

int dispatch(const DispatchInput &in, char *out)
{
    if (in.record == nullptr || in.server == nullptr || in.tm == nullptr || out == nullptr) return -1;
    const zr_log_hdr_t &hdr = in.record->hdr;
    if (!stored_lengths_sound(hdr)) return -1;

    // A record made for one format goes only to servers of that format.
    const uint32_t record_format = hdr.format_type;
    const uint32_t server_format = in.server->format_type;
    if (record_format != 0 && record_format != server_format) return -1;

    const zr_log_reformat_cb cb = zr_syslog_lookup_log_reformat_cb(hdr.log_id, ZR_DEST_STANDARD, server_format);
    if (record_format == 0 && server_format != 0 && cb == nullptr && in.server->standard_form == 0) return -1;

    zr_reformat_ctx_t ctx;
    build_context(ctx, in);
    if (cb != nullptr) {
        const int r = cb(&ctx, out, static_cast<int>(ZR_MESSAGE_BUF_SIZE), ZR_DEST_STANDARD,
                         static_cast<uint16_t>(server_format));
        if (r < 0) return -1;
        if (r == 0) out[0] = '\0';  // "not rendered" is an empty message, also as a C string
        return r;
    }
    return render_standard_form(ctx, out);
}

}  // namespace
}  // namespace zr

extern "C" ZR_API int zr_fill_standard_log_2_buff(uint32_t log_type, const zr_log_record_t *rec, char *out,
                                                  const char *serial_number, const char *type_prefix,
                                                  const char *host_name, const char *device_tag, const struct tm *tm,
                                                  time_t record_time, const zr_log_server_cfg_t *server,
                                                  uint8_t short_header)
{
    const zr::DispatchInput in{log_type, rec, serial_number, type_prefix, host_name, device_tag,
                               tm,       record_time, server, short_header};
    return zr::dispatch(in, out);
}
