// The headers of the customer formats: SGCC S6000 ("guodian"), SGCC S5000 and cloudbank.
#include <cstring>
#include <ctime>

#include "syslog/header/customer_log_classes.hpp"
#include "syslog/header/text_writer.hpp"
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

void write_guodian(TextWriter &w, int kind, const char *ip, const uint8_t *mac, const std::tm *tm)
{
    const GuodianIdentity id = guodian_identity();
    const char *v = translated_vendor(id.vendor);
    const int d = id.device_type;
    // Kind 1 carries a MAC address in place of a time, so it is handled before the test for a
    // missing tm. A null MAC prints the all-zero form.
    if (kind == 1) {
        w.append("%s|*%d|*%d|*%s|*%s|*", v, d, 1, ip, mac ? zr_syslog_mac_2_str(mac) : kNoMac);
        return;
    }
    // Another kind, or a missing time, appends nothing, and the caller gets an empty header.
    if ((kind != 0 && kind != 2) || tm == nullptr) return;
    const std::tm &t = *tm;
    // Kind 2 ends with a separator after the time, while kind 0 puts the software version there
    // and ends without one.
    if (kind == 2) {
        w.append("%s|*%d|*%d|*%s|*%04d-%02d-%02d %02d:%02d:%02d|*", v, d, 2, ip, t.tm_year + 1900, t.tm_mon + 1,
                 t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    } else {
        w.append("%s|*%d|*%d|*%s|*%04d-%02d-%02d %02d:%02d:%02d|*%s", v, d, 0, ip, t.tm_year + 1900, t.tm_mon + 1,
                 t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, id.software_version);
    }
}

}  // namespace
}  // namespace zr

extern "C" {

ZR_API const char *log_guodian_hdr_generate(int kind, const char *ip, const uint8_t *mac, const struct tm *tm)
{
    char *buf = zr::guodian_header;
    // Without an address the header is empty, and the kind noted in the device information stays
    // as it was.
    if (ip == nullptr) {
        buf[0] = '\0';
        return buf;
    }
    if (log_device_info != nullptr) log_device_info->header_kind = static_cast<uint32_t>(kind);
    // Clears the previous header, so a kind that appends nothing does not return the old text.
    std::memset(buf, 0, zr::kGuodianHeaderSize);
    zr::TextWriter w(buf, zr::kGuodianHeaderSize);
    zr::write_guodian(w, kind, ip, mac, tm);
    return buf;
}

ZR_API int zr_syslog_generate_sg5000_hdr_msg(char *out, int size, const zr_reformat_ctx_t *ctx)
{
    if (out == nullptr || size <= 0 || ctx == nullptr || ctx->record == nullptr) return -1;
    const std::tm &t = ctx->record_tm;
    zr::TextWriter w(out, static_cast<size_t>(size));
    // The number in angle brackets is looked up by log id; the record's severity and the server's
    // facility play no part in it.
    w.append("<%d> %04d-%02d-%02d %02d:%02d:%02d %s %s ", zr::s5000_header_level(ctx->record->hdr.log_id),
             t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ctx->host_name,
             zr::text_or_empty(zr_syslog_device_name_sgcc_s5000));
    return w.result();
}

ZR_API int zr_syslog_generate_cloudbank_hdr_msg(char *out, int size, const zr_reformat_ctx_t *ctx, int appcode,
                                                const char *log_type)
{
    // The server is required for its device address; the record is never read here, so it is not
    // checked.
    if (out == nullptr || size <= 0 || ctx == nullptr || ctx->server == nullptr) return -1;
    const std::tm &t = ctx->record_tm;
    char ipv4[sizeof ctx->server->device_ipv4 + 1];  // the field may fill its width
    zr::copy_field(ipv4, zr::field_text(ctx->server->device_ipv4));
    zr::TextWriter w(out, static_cast<size_t>(size));
    // This is a run of JSON members without braces, ending in a comma, so the text after it must
    // continue the object. The application code has at least two digits: 7 prints as "F07".
    w.append("\"timestamp\":\"%04d-%02d-%02d %02d:%02d:%02d\",\"device_ipv4\":\"%s\",\"vendor\":\"%s\",\"appcode\":\"F%02d\","
             "\"sn\":\"%s\",\"log_type\":\"%s\",",
             t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ipv4,
             zr_syslog_get_company_name(), appcode, ctx->serial_number, zr::text_or_empty(log_type));
    return w.result();
}

}  // extern "C"
