// Session logs in customer formats: the partner key=value form (no syslog
// header), the SGCC S5000 form and the SGCC S6000 form.
#include "syslog/format/traffic/session_reformat_customer.hpp"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "syslog/format/traffic/session_text.hpp"
#include "syslog/format/traffic/traffic_address.hpp"
#include "zr_syslog.h"

#define ZR_TEXT(view) static_cast<int>((view).size()), (view).data()

namespace zr {
namespace {

// The partner form prints a log id of its own for each stored one.
struct PartnerId {
    uint32_t stored;
    uint32_t printed;
};
constexpr PartnerId kPartnerIds[] = {
    {0x4424363d, 0x44243647}, {0x44243633, 0x44243648}, {0x4424363e, 0x44243649}, {0x44243634, 0x4424364a},
    {0x4424363f, 0x4424364b}, {0x44243635, 0x4424364c}, {0x44243640, 0x4424364d}, {0x44243636, 0x4424364e},
    {0x44243641, 0x4424364f}, {0x44243637, 0x44243650},
};
constexpr auto kPartnerStoredIds = [] {
    std::array<uint32_t, std::size(kPartnerIds)> ids{};
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = kPartnerIds[i].stored;
    return ids;
}();

constexpr uint16_t kSessionEnd = 3;
constexpr uint16_t kLongLifetimeEnd = 7;

int partner_form(const zr_reformat_ctx_t *ctx, char *out, int size) {
    if (ctx == nullptr || ctx->record == nullptr || out == nullptr || size <= 0) return -1;
    const uint32_t stored_id = ctx->record->hdr.log_id;
    const auto *id = std::find_if(std::begin(kPartnerIds), std::end(kPartnerIds),
                                  [stored_id](const PartnerId &p) { return p.stored == stored_id; });
    if (id == std::end(kPartnerIds)) return -1;
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr) return -1;
    const SessionView &s = rec->session;

    char src[kAddressTextSize];
    char dst[kAddressTextSize];
    format_traffic_address(rec->src_family, rec->src_addr, Ipv6Style::Bare, src);
    format_traffic_address(rec->dst_family, rec->dst_addr, Ipv6Style::Bare, dst);
    zr_syslog_set_icmp_type(rec->icmp_type);
    const char *protocol_name = zr_syslog_get_prot_string(rec->protocol);
    char src_port[10];
    char dst_port[10];
    std::snprintf(src_port, sizeof src_port, "%d", rec->src_port);
    std::snprintf(dst_port, sizeof dst_port, "%d", rec->dst_port);
    const char *app = zr_app_type2name(s.app_id);
    const auto src_region_id = field_text(s.src_region_id);
    const auto src_region_name = field_text(s.src_region_name);
    const auto dst_region_id = field_text(s.dst_region_id);
    const auto dst_region_name = field_text(s.dst_region_name);
    const auto src_zone = field_text(s.src_zone);
    const auto dst_zone = field_text(s.dst_zone);
    const auto n_out = static_cast<size_t>(size);

    int n;
    if (s.action == kSessionEnd || s.action == kLongLifetimeEnd) {
        const SessionClock clock{&ctx->record_tm, ctx->record_time};
        const std::tm start = session_time(s.start_time, &clock);
        const std::tm close = session_time(s.close_time, &clock);
        n = std::snprintf(
            out, n_out,
            "log-id=%08x, source-ip=%s, source-port=%s, src-region-id=%.*s, src-region-name=%.*s, "
            "destination-ip=%s, destination-port=%s, dst-region-id=%.*s, dst-region-name=%.*s, protocol=%s, "
            "app=%s, send-bytes=%lld, send-packets=%lld, receive-bytes=%lld, receive-packets=%lld, "
            "start-time=%04d-%02d-%02d %02d:%02d:%02d, end-time=%04d-%02d-%02d %02d:%02d:%02d, "
            "source-zone=%.*s, destination-zone=%.*s",
            id->printed, src, src_port, ZR_TEXT(src_region_id), ZR_TEXT(src_region_name), dst, dst_port,
            ZR_TEXT(dst_region_id), ZR_TEXT(dst_region_name), protocol_name, text_or_empty(app),
            static_cast<long long>(s.tx_bytes), static_cast<long long>(s.tx_packets),
            static_cast<long long>(s.rx_bytes), static_cast<long long>(s.rx_packets), start.tm_year + 1900,
            start.tm_mon + 1, start.tm_mday, start.tm_hour, start.tm_min, start.tm_sec, close.tm_year + 1900,
            close.tm_mon + 1, close.tm_mday, close.tm_hour, close.tm_min, close.tm_sec, ZR_TEXT(src_zone),
            ZR_TEXT(dst_zone));
    } else {
        // The partner's action names are those without the ACL-profile rows.
        const char *action = session_action_text(SessionForm::Ztna, s.action);
        n = std::snprintf(
            out, n_out,
            "log-id=%08x, source-ip=%s, source-port=%s, src-region-id=%.*s, src-region-name=%.*s, "
            "destination-ip=%s, destination-port=%s, dst-region-id=%.*s, dst-region-name=%.*s, dst-host=%.*s, "
            "protocol=%s, app=%s, rule-name=%.*s, action=%s, source-zone=%.*s, destination-zone=%.*s",
            id->printed, src, src_port, ZR_TEXT(src_region_id), ZR_TEXT(src_region_name), dst, dst_port,
            ZR_TEXT(dst_region_id), ZR_TEXT(dst_region_name), ZR_TEXT(field_text(s.dst_host)), protocol_name,
            text_or_empty(app), ZR_TEXT(field_text(s.rule_name)), action, ZR_TEXT(src_zone), ZR_TEXT(dst_zone));
    }
    return clamp_text(n, size);
}

// Writes a customer body behind a header of length h: cut to fit, then a
// newline and a NUL. Returns the message length with the newline.
int append_body_line(char *out, int size, int h, const char *fmt, ...) ZR_PRINTF(4, 5);
int append_body_line(char *out, int size, int h, const char *fmt, ...) {
    if (h < 0) return -1;
    h = std::min(h, size - 2);
    if (h < 0) return -1;
    const int room = size - h;  // at least 2: the newline and the NUL
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(out + h, static_cast<size_t>(room - 1), fmt, ap);
    va_end(ap);
    if (n < 0) return -1;
    const int body = std::min(n, room - 2);
    out[h + body] = '\n';
    out[h + body + 1] = '\0';
    return h + body + 1;
}

struct BracketedAddresses {
    char src[kAddressTextSize];
    char dst[kAddressTextSize];
    explicit BracketedAddresses(const TrafficRecord &rec) {
        format_traffic_address(rec.src_family, rec.src_addr, Ipv6Style::Bracketed, src);
        format_traffic_address(rec.dst_family, rec.dst_addr, Ipv6Style::Bracketed, dst);
    }
};

int sgcc5000_form(zr_reformat_ctx_t *ctx, char *out, int size) {
    if (ctx == nullptr || ctx->record == nullptr || out == nullptr || size <= 0) return -1;
    const uint32_t log_id = ctx->record->hdr.log_id;
    if (log_id != 0x44243636 && log_id != 0x44243640) return 0;
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr) return -1;
    const BracketedAddresses a(*rec);
    const int h = zr_syslog_generate_sg5000_hdr_msg(out, size, ctx);
    return append_body_line(out, size, h, LOG_TR("3 1 %s %s %u %s %u"), zr_syslog_get_prot_string2(rec->protocol), a.src,
                            static_cast<unsigned>(rec->src_port), a.dst, static_cast<unsigned>(rec->dst_port));
}

int sgcc6000_form(zr_reformat_ctx_t *ctx, char *out, int size) {
    if (ctx == nullptr || ctx->record == nullptr || out == nullptr || size <= 0) return -1;
    const uint32_t log_id = ctx->record->hdr.log_id;
    // The body's last field: 0 for 0x44243636 and 0x44243640, 1 for 0x44243634 and 0x4424363e.
    const bool ends_in_zero = log_id == 0x44243636 || log_id == 0x44243640;
    if (!ends_in_zero && log_id != 0x44243634 && log_id != 0x4424363e) return 0;
    const TrafficRecord *rec = stored_traffic_record(ctx);
    if (rec == nullptr || ctx->server == nullptr) return -1;
    const BracketedAddresses a(*rec);

    char device_ip[sizeof ctx->server->device_ipv4 + 1];
    copy_field(device_ip, field_text(ctx->server->device_ipv4));
    const char *header = log_guodian_hdr_generate(2, device_ip, ctx->server->device_mac, &ctx->record_tm);
    const size_t h = header == nullptr ? 0 : strnlen(header, static_cast<size_t>(size) - 1);
    std::memcpy(out, header == nullptr ? "" : header, h);
    out[h] = '\0';
    return append_body_line(out, size, static_cast<int>(h),
                            ends_in_zero ? LOG_TR("%s|*%u|*%s|*%u|*%s|*0") : LOG_TR("%s|*%u|*%s|*%u|*%s|*1"), a.src, static_cast<unsigned>(rec->src_port), a.dst,
                            static_cast<unsigned>(rec->dst_port), zr_syslog_get_prot_string2(rec->protocol));
}

}  // namespace

std::span<const uint32_t> partner_session_log_ids() { return kPartnerStoredIds; }

}  // namespace zr

extern "C" {

int zr_syslog_traffic_session_log_reformat_for_orlan(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                     uint16_t format_type) {
    (void)dest;
    (void)format_type;
    return zr::partner_form(ctx, out, size);
}

int zr_syslog_sgcc5000_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type) {
    (void)dest;
    (void)format_type;
    return zr::sgcc5000_form(ctx, out, size);
}

int zr_syslog_sgcc6000_traffic_session_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type) {
    (void)dest;
    (void)format_type;
    return zr::sgcc6000_form(ctx, out, size);
}
}
