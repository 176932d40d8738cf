// The common remote-syslog header in its compact, BSD-time and RFC 3339 forms.
#include "syslog/header/common_header.hpp"

#include <sys/time.h>

#include <string_view>

#include "syslog/header/bounded_text.hpp"
#include "syslog/header/template_writer.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_module.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_vocab.h"

namespace zr {

const char *month_abbrev(int tm_mon) { return tm_mon >= 0 && tm_mon < 12 ? month_str[tm_mon] : "UNKNOWN"; }

namespace {

// What "%s" prints for a lookup's text.
std::string_view printed(const char *s) { return s != nullptr ? s : "(null)"; }

// tm fields plus a constant, wrapping as int arithmetic does.
int plus(int field, int n) { return static_cast<int>(static_cast<unsigned>(field) + static_cast<unsigned>(n)); }

// Microseconds of the current time: the record carries whole seconds only.
int current_microseconds()
{
    struct timeval now {};
    if (gettimeofday_zr(&now, nullptr) != 0) return 0;
    return static_cast<int>(now.tv_usec);
}

// "<pri>"
void write_priority(TemplateWriter &w, int pri)
{
    w.text("<");
    w.number(pri);
    w.text(">");
}

// "hh:mm:ss" ("%02d:%02d:%02d")
void write_clock(TemplateWriter &w, const std::tm &t)
{
    w.number(t.tm_hour, 2);
    w.text(":");
    w.number(t.tm_min, 2);
    w.text(":");
    w.number(t.tm_sec, 2);
}

// "Mon dd hh:mm:ss" ("%s %2d %02d:%02d:%02d")
void write_bsd_time(TemplateWriter &w, const std::tm &t)
{
    w.text(month_abbrev(t.tm_mon));
    w.text(" ");
    w.number_in_columns(t.tm_mday, 2);
    w.text(" ");
    write_clock(w, t);
}

// "YYYY-MM-DDThh:mm:ss.uuuuuu<zone>" ("%04d-%02d-%02dT%02d:%02d:%02d.%06d%s")
void write_rfc3339_time(TemplateWriter &w, const std::tm &t)
{
    char zone[8];
    zone_suffix(t.tm_gmtoff, zone);
    w.number(plus(t.tm_year, 1900), 4);
    w.text("-");
    w.number(plus(t.tm_mon, 1), 2);
    w.text("-");
    w.number(t.tm_mday, 2);
    w.text("T");
    write_clock(w, t);
    w.text(".");
    w.number(current_microseconds(), 6);
    w.text(zone);
}

// "<prefix><log type>@<module>: ", after the log id every form prints.
void write_type_and_module(TemplateWriter &w, const HeaderInput &in)
{
    const zr_log_hdr_t &hdr = in.record->hdr;
    w.text(text_or_empty(in.type_prefix));
    w.text(printed(type_int2str(in.log_type)));
    w.text("@");
    w.text(printed(get_module_name_with_id(hdr.sender_app_id, hdr.log_id)));
    w.text(": ");
}

// "<pri>Mon dd hh:mm:ss <id> <log id> <prefix><type>@<module>: "
void write_compact(TemplateWriter &w, int pri, const HeaderInput &in)
{
    const zr_log_hdr_t &hdr = in.record->hdr;
    write_priority(w, pri);
    write_bsd_time(w, *in.tm);
    w.text(" ");
    w.number(static_cast<int>((in.compact_id_high << 16) | hdr.vsys_id));
    w.text(" ");
    w.hex(hdr.log_id, 8);
    w.text(" ");
    write_type_and_module(w, in);
}

// The time and the device: the serial number with the device tag in
// parentheses, or the host name alone in the short header.
void write_time_and_device(TemplateWriter &w, int pri, const HeaderInput &in)
{
    write_priority(w, pri);
    if (in.header_flags & ZR_HEADER_FLAG_RFC3339)
        write_rfc3339_time(w, *in.tm);
    else
        write_bsd_time(w, *in.tm);
    w.text(" ");
    if (in.short_header) {
        w.text(text_or_empty(in.host_name));
        return;
    }
    w.text(text_or_empty(in.serial_number));
    w.text("(");
    w.text(text_or_empty(in.device_tag));
    w.text(")");
}

}  // namespace

void zone_suffix(long gmtoff, char (&buf)[8])
{
    if (gmtoff == 0) {
        buf[0] = 'Z';
        buf[1] = '\0';
        return;
    }
    // Kept unsigned so that no offset can overflow when made positive.
    const unsigned long magnitude = gmtoff > 0 ? static_cast<unsigned long>(gmtoff) : 0ul - static_cast<unsigned long>(gmtoff);
    TemplateWriter w(buf, sizeof buf);  // an offset of 100 hours or more is cut to the suffix's 8 bytes
    w.text(gmtoff > 0 ? "+" : "-");
    w.number(static_cast<long long>(magnitude / 3600), 2);
    w.text(":");
    w.number(static_cast<long long>(magnitude % 3600 / 60), 2);
    w.finish();
}

int write_common_header(char *out, size_t size, const HeaderInput &in)
{
    if (out == nullptr || in.record == nullptr || in.tm == nullptr) return -1;
    TemplateWriter w(out, size);
    const int pri = static_cast<int>(in.record->hdr.severity + in.facility * 8u);
    if (in.header_style == ZR_HEADER_STYLE_COMPACT) {
        write_compact(w, pri, in);
    } else {
        write_time_and_device(w, pri, in);
        if ((in.header_flags & ZR_HEADER_FLAG_HOST_TAG) && !in.short_header) {
            w.text("[h:");
            w.text(text_or_empty(in.host_name));
            w.text("][p:");
            w.number(static_cast<int>(in.record->hdr.severity));
            w.text("]");
        }
        w.text(" ");
        w.hex(in.record->hdr.log_id, 8);
        w.text(" ");
        write_type_and_module(w, in);
    }
    // A header that does not fit whole is none: "" and -1.
    const int n = w.finish();
    if (size == 0 || static_cast<size_t>(n) >= size) {
        if (size > 0) out[0] = '\0';
        return -1;
    }
    return n;
}

}  // namespace zr

extern "C" {

ZR_API int zr_syslog_generate_common_hdr_msg(char *out, int size, const zr_log_record_t *rec, uint32_t log_type,
                                             uint32_t header_style, uint32_t compact_id_high, uint32_t facility,
                                             const struct tm *tm, uint32_t header_flags, const char *serial_number,
                                             const char *type_prefix, const char *device_tag, const char *host_name,
                                             uint8_t short_header)
{
    if (size <= 0) return -1;
    const zr::HeaderInput in{rec,         log_type,      header_style, compact_id_high, facility,
                             tm,          header_flags,  serial_number, type_prefix,    device_tag,
                             host_name,   short_header != 0};
    return zr::write_common_header(out, static_cast<size_t>(size), in);
}

ZR_API int zr_syslog_generate_syslog_common_hdr_msg(char *out, uint32_t size, const zr_reformat_ctx_t *ctx)
{
    if (ctx == nullptr || ctx->server == nullptr) return -1;
    const zr_log_server_cfg_t &server = *ctx->server;
    const zr::HeaderInput in{ctx->record,          ctx->log_type,      server.header_style, server.compact_id_high,
                             server.facility,      &ctx->record_tm,    server.header_flags, ctx->serial_number,
                             ctx->type_prefix,     ctx->device_tag,    ctx->host_name,      ctx->short_header != 0};
    return zr::write_common_header(out, size, in);
}

}  // extern "C"
