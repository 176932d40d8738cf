// The headers of the customer formats: SGCC S6000 ("guodian"), SGCC S5000 and cloudbank.
#include <climits>
#include <cstring>
#include <ctime>
#include <string_view>

#include "syslog/header/customer_log_classes.hpp"
#include "syslog/header/bounded_text.hpp"
#include "syslog/header/template_writer.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_send.h"
#include "zr_syslog_vocab.h"

namespace zr {
namespace {

// Writes three customer-specific headers through bounded writers. The S6000 header takes its
// identity from the global device information, separates its fields with "|*" and is returned as a
// pointer to a per-thread buffer. The other two take their time from the reformat context, write
// into the caller's buffer and return the writer's result, or -1 when a needed pointer or the size
// is unusable.
constexpr size_t kGuodianHeaderSize = 256;
constexpr const char *kNoMac = "00-00-00-00-00-00";

// The returned header lives here, so it holds only until the same thread asks for the next one; a
// caller that needs it longer must copy it.
thread_local char guodian_header[kGuodianHeaderSize];

// The device identity as the S6000 header prints it; empty before initialisation.
struct GuodianIdentity {
    char vendor[sizeof(zr_log_device_info_t::company_short_name) + 1] = "";  // fields may fill their width
    int device_type = 0;
    char software_version[sizeof(zr_log_device_info_t::software_version) + 1] = "";
};

GuodianIdentity guodian_identity()
{
    GuodianIdentity id;
    // Before initialisation the pointer is null and the defaults stay: empty texts and device type
    // 0.
    if (const zr_log_device_info_t *info = log_device_info) {
        copy_field(id.vendor, field_text(info->company_short_name));
        copy_field(id.software_version, field_text(info->software_version));
        id.device_type = static_cast<int>(info->device_type);
    }
    return id;
}

// The vendor in the user-interface language; an empty name stays empty (the
// catalogue would answer its own header for it).
const char *translated_vendor(const char *vendor) { return vendor[0] != '\0' ? MSG_TR(vendor) : ""; }

// What "%s" prints for a text.
std::string_view printed(const char *s) { return s != nullptr ? s : "(null)"; }

// "%04d-%02d-%02d %02d:%02d:%02d" of year + 1900, month + 1, day, hour, minute
// and second, the sums made in int as the format's arguments were.
void write_date_time(TemplateWriter &w, const std::tm &t)
{
    if (t.tm_year <= INT_MAX - 1900 && t.tm_mon < INT_MAX) {
        w.date_time(t);
        return;
    }
    const auto plus = [](int field, int n) {
        return static_cast<int>(static_cast<unsigned>(field) + static_cast<unsigned>(n));
    };
    w.number(plus(t.tm_year, 1900), 4);
    w.text("-");
    w.number(plus(t.tm_mon, 1), 2);
    w.text("-");
    w.number(t.tm_mday, 2);
    w.text(" ");
    w.number(t.tm_hour, 2);
    w.text(":");
    w.number(t.tm_min, 2);
    w.text(":");
    w.number(t.tm_sec, 2);
}

// A header is written whole or not at all: its length, or "" and -1 when it
// does not fit in size bytes with its NUL.
int whole_or_none(TemplateWriter &w, char *out, size_t size)
{
    const int n = w.finish();
    if (static_cast<size_t>(n) < size) return n;
    out[0] = '\0';
    return -1;
}

// "v|*d|*kind|*ip|*", the start of every kind.
void write_guodian_start(TemplateWriter &w, const GuodianIdentity &id, int kind, const char *ip)
{
    w.text(printed(translated_vendor(id.vendor)));
    w.text("|*");
    w.number(id.device_type);
    w.text("|*");
    w.number(kind);
    w.text("|*");
    w.text(ip);
    w.text("|*");
}

// Kind 1: "%s|*%d|*%d|*%s|*%s|*" (the MAC text); kind 2: "...|*<date time>|*";
// kind 0: "...|*<date time>|*%s" (the software version). Any other kind, or a
// dated kind without a time: nothing.
void write_guodian(TemplateWriter &w, int kind, const char *ip, const uint8_t *mac, const std::tm *tm)
{
    if (kind != 1 && ((kind != 0 && kind != 2) || tm == nullptr)) return;
    const GuodianIdentity id = guodian_identity();
    write_guodian_start(w, id, kind, ip);
    if (kind == 1) {
        w.text(mac ? zr_syslog_mac_2_str(mac) : kNoMac);
        w.text("|*");
        return;
    }
    write_date_time(w, *tm);
    w.text("|*");
    if (kind == 0) w.text(id.software_version);
}

}  // namespace
}  // namespace zr

extern "C" {

ZR_API const char *log_guodian_hdr_generate(int kind, const char *ip, const uint8_t *mac, const struct tm *tm)
{
    char *buf = zr::guodian_header;
    if (ip == nullptr) {
        buf[0] = '\0';
        return buf;
    }
    if (log_device_info != nullptr) log_device_info->header_kind = static_cast<uint32_t>(kind);
    std::memset(buf, 0, zr::kGuodianHeaderSize);
    zr::TemplateWriter w(buf, zr::kGuodianHeaderSize);
    zr::write_guodian(w, kind, ip, mac, tm);
    zr::whole_or_none(w, buf, zr::kGuodianHeaderSize);
    return buf;
}

ZR_API int zr_syslog_generate_sg5000_hdr_msg(char *out, int size, const zr_reformat_ctx_t *ctx)
{
    if (out == nullptr || size <= 0 || ctx == nullptr || ctx->record == nullptr) return -1;
    // "<%d> %04d-%02d-%02d %02d:%02d:%02d %s %s "
    zr::TemplateWriter w(out, static_cast<size_t>(size));
    w.text("<");
    w.number(zr::s5000_header_level(ctx->record->hdr.log_id));
    w.text("> ");
    zr::write_date_time(w, ctx->record_tm);
    w.text(" ");
    w.text(ctx->host_name);
    w.text(" ");
    w.text(zr::text_or_empty(zr_syslog_device_name_sgcc_s5000));
    w.text(" ");
    return zr::whole_or_none(w, out, static_cast<size_t>(size));
}

ZR_API int zr_syslog_generate_cloudbank_hdr_msg(char *out, int size, const zr_reformat_ctx_t *ctx, int appcode,
                                                const char *log_type)
{
    if (out == nullptr || size <= 0 || ctx == nullptr || ctx->server == nullptr) return -1;
    char ipv4[sizeof ctx->server->device_ipv4 + 1];  // the field may fill its width
    zr::copy_field(ipv4, zr::field_text(ctx->server->device_ipv4));
    // "\"timestamp\":\"%04d-%02d-%02d %02d:%02d:%02d\",\"device_ipv4\":\"%s\",\"vendor\":\"%s\","
    // "\"appcode\":\"F%02d\",\"sn\":\"%s\",\"log_type\":\"%s\","
    zr::TemplateWriter w(out, static_cast<size_t>(size));
    w.text("\"timestamp\":\"");
    zr::write_date_time(w, ctx->record_tm);
    w.text("\",\"device_ipv4\":\"");
    w.text(ipv4);
    w.text("\",\"vendor\":\"");
    w.text(zr::printed(zr_syslog_get_company_name()));
    w.text("\",\"appcode\":\"F");
    w.number(appcode, 2);
    w.text("\",\"sn\":\"");
    w.text(ctx->serial_number);
    w.text("\",\"log_type\":\"");
    w.text(zr::text_or_empty(log_type));
    w.text("\",");
    return zr::whole_or_none(w, out, static_cast<size_t>(size));
}

}  // extern "C"
