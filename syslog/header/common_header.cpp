// The common remote-syslog header in its compact, BSD-time and RFC 3339 forms.
#include "syslog/header/common_header.hpp"

#include <sys/time.h>

#include <cstdio>

#include "syslog/header/text_writer.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_module.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_vocab.h"

namespace zr {

// Builds the header of a remote syslog message as a row of appends to one bounded writer. The
// exported functions gather their parameters, or a reformat context, into a HeaderInput, and
// write_common_header picks the form from it. The compact form is written whole; the others get
// time and device, an optional host tag, then the identity tail, in just that order. Month numbers
// outside 0 to 11 give a fixed word, so a bad time cannot index past the month table.
const char *month_abbrev(int tm_mon) { return tm_mon >= 0 && tm_mon < 12 ? month_str[tm_mon] : "UNKNOWN"; }

namespace {

// Microseconds of the current time: the record carries whole seconds only.
int current_microseconds()
{
    struct timeval now {};
    // A failed clock read gives a fraction of zero, not a failed header. The fraction belongs to
    // the moment of formatting, so two headers of one record can differ in it.
    if (gettimeofday_zr(&now, nullptr) != 0) return 0;
    return static_cast<int>(now.tv_usec);
}

// " %08x <prefix><log type>@<module>: ", the tail every form shares.
void append_identity_tail(TextWriter &w, const HeaderInput &in)
{
    const zr_log_hdr_t &hdr = in.record->hdr;
    w.append(" %08x %s%s@%s: ", hdr.log_id, text_or_empty(in.type_prefix), type_int2str(in.log_type),
             get_module_name_with_id(hdr.sender_app_id, hdr.log_id));
}

void append_compact(TextWriter &w, int pri, const HeaderInput &in)
{
    const zr_log_hdr_t &hdr = in.record->hdr;
    const std::tm &t = *in.tm;
    // The configured number fills the upper 16 bits and the virtual system id the lower ones: 1
    // and 2 give 65538. From 0x8000 upward the upper half sets the sign bit, and %d prints a
    // negative number.
    const int id = static_cast<int>((in.compact_id_high << 16) | hdr.vsys_id);
    w.append("<%d>%s %2d %02d:%02d:%02d %d %08x %s%s@%s: ", pri, month_abbrev(t.tm_mon), t.tm_mday, t.tm_hour,
             t.tm_min, t.tm_sec, id, hdr.log_id, text_or_empty(in.type_prefix), type_int2str(in.log_type),
             get_module_name_with_id(hdr.sender_app_id, hdr.log_id));
}

void append_time_and_device(TextWriter &w, int pri, const HeaderInput &in)
{
    const std::tm &t = *in.tm;
    const char *serial = text_or_empty(in.serial_number);
    const char *tag = text_or_empty(in.device_tag);
    const char *host = text_or_empty(in.host_name);
    if (in.header_flags & ZR_HEADER_FLAG_RFC3339) {
        char zone[8];
        // Only the suffix comes from tm_gmtoff and the clock fields are printed unshifted, so the
        // tm must already hold local time for that offset.
        zone_suffix(t.tm_gmtoff, zone);
        const int usec = current_microseconds();
        // The short header names the host where the long one prints the serial number and device
        // tag.
        if (in.short_header) {
            w.append("<%d>%04d-%02d-%02dT%02d:%02d:%02d.%06d%s %s", pri, t.tm_year + 1900, t.tm_mon + 1,
                     t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, usec, zone, host);
        } else {
            w.append("<%d>%04d-%02d-%02dT%02d:%02d:%02d.%06d%s %s(%s)", pri, t.tm_year + 1900, t.tm_mon + 1,
                     t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, usec, zone, serial, tag);
        }
    } else if (in.short_header) {
        // The BSD form has neither year nor zone, and %2d pads a one-digit day with a space.
        w.append("<%d>%s %2d %02d:%02d:%02d %s", pri, month_abbrev(t.tm_mon), t.tm_mday, t.tm_hour, t.tm_min,
                 t.tm_sec, host);
    } else {
        w.append("<%d>%s %2d %02d:%02d:%02d %s(%s)", pri, month_abbrev(t.tm_mon), t.tm_mday, t.tm_hour, t.tm_min,
                 t.tm_sec, serial, tag);
    }
}

}  // namespace

// Hours and minutes are split from the magnitude and leftover seconds are dropped: 19800 gives 5
// hours and 1800 seconds, so "+05:30"; -12600 gives "-03:30".
void zone_suffix(long gmtoff, char (&buf)[8])
{
    if (gmtoff == 0) {
        std::snprintf(buf, sizeof buf, "Z");
        return;
    }
    const char sign = gmtoff > 0 ? '+' : '-';
    // Kept unsigned so that no offset can overflow when made positive.
    const unsigned long magnitude = gmtoff > 0 ? static_cast<unsigned long>(gmtoff) : 0ul - static_cast<unsigned long>(gmtoff);
    // Wide enough for the hours of any long, so the text is complete before it is bounded to the
    // suffix's width.
    char text[32];
    std::snprintf(text, sizeof text, "%c%02lu:%02lu", sign, magnitude / 3600, magnitude % 3600 / 60);
    copy_field(buf, text);  // an offset of 100 hours or more is cut to the suffix's 8 bytes
}

int write_common_header(char *out, size_t size, const HeaderInput &in)
{
    if (out == nullptr || in.record == nullptr || in.tm == nullptr) return -1;
    TextWriter w(out, size);
    // Syslog priority is facility times 8 plus severity: facility 16 and severity 6 give 134.
    // Facility and severity can be told apart again only while the severity stays within 0 to 7.
    const int pri = static_cast<int>(in.record->hdr.severity + in.facility * 8u);
    // The compact form returns here with its own tail already written, so the host tag flag and
    // the short header setting do not touch it.
    if (in.header_style == ZR_HEADER_STYLE_COMPACT) {
        append_compact(w, pri, in);
        return w.result();
    }
    append_time_and_device(w, pri, in);
    // The short header already carries the host name, so the tag is left out there.
    if ((in.header_flags & ZR_HEADER_FLAG_HOST_TAG) && !in.short_header) {
        w.append("[h:%s][p:%d]", text_or_empty(in.host_name), static_cast<int>(in.record->hdr.severity));
    }
    append_identity_tail(w, in);
    return w.result();
}

}  // namespace zr

extern "C" {

ZR_API int zr_syslog_generate_common_hdr_msg(char *out, int size, const zr_log_record_t *rec, uint32_t log_type,
                                             uint32_t header_style, uint32_t compact_id_high, uint32_t facility,
                                             const struct tm *tm, uint32_t header_flags, const char *serial_number,
                                             const char *type_prefix, const char *device_tag, const char *host_name,
                                             uint8_t short_header)
{
    // A negative size would turn into a huge size_t in the cast below, so it is refused first.
    if (size <= 0) return -1;
    const zr::HeaderInput in{rec,         log_type,      header_style, compact_id_high, facility,
                             tm,          header_flags,  serial_number, type_prefix,    device_tag,
                             host_name,   short_header != 0};
    return zr::write_common_header(out, static_cast<size_t>(size), in);
}

ZR_API int zr_syslog_generate_syslog_common_hdr_msg(char *out, uint32_t size, const zr_reformat_ctx_t *ctx)
{
    // The server is read right here and must be checked before that; a null record or output is
    // caught in write_common_header.
    if (ctx == nullptr || ctx->server == nullptr) return -1;
    const zr_log_server_cfg_t &server = *ctx->server;
    // The initialisers are positional and must keep the member order of HeaderInput. Several
    // neighbours share a type, so a swap would compile unnoticed.
    const zr::HeaderInput in{ctx->record,          ctx->log_type,      server.header_style, server.compact_id_high,
                             server.facility,      &ctx->record_tm,    server.header_flags, ctx->serial_number,
                             ctx->type_prefix,     ctx->device_tag,    ctx->host_name,      ctx->short_header != 0};
    return zr::write_common_header(out, size, in);
}

}  // extern "C"
