// The message headers and the texts the log daemon passes into them: device
// identity texts, server settings, the record time as localtime breaks it down,
// output buffers of any size.
//
// Covers: zr_syslog_generate_syslog_common_hdr_msg, zr_syslog_generate_common_hdr_msg
// (both header styles, every flag), zr_syslog_generate_sg5000_hdr_msg,
// zr_syslog_generate_cloudbank_hdr_msg, log_guodian_hdr_generate,
// zr_syslog_mac_2_str, the customer log classes (zr_syslog_is_sgcc_s5000_log,
// zr_syslog_get_device_logtype, zr_syslog_logtype_is_guodian,
// zr_syslog_need_ip_and_mac, zr_syslog_is_send_to_server), the NAT444/NAT664
// headers (zr_syslog_generate_syslog_nat444_hdr_msg, _nat664_hdr_msg,
// _nat444_hdr_msg_for_cucc) and message ids, and pcap_base64_encode.
//
// Input: a Control block (server settings, languages, out_size), the record
// time (i64), a u32 log id, a u32 kind and code, texts (device tag, host name,
// serial number, type prefix, device IPv4 text, application name), six MAC
// bytes, then the bytes for base64.
#include <cstring>
#include <string>

#include "support/fuzz_input.hpp"
#include "support/fuzz_setup.hpp"

using namespace zr::fuzz;

namespace {

template <size_t N>
void put(char (&field)[N], std::string_view text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The header contract: -1, or a length within the buffer with a NUL there.
void check_header(int n, const char *out, size_t size)
{
    if (n < 0) return;
    check_message(n, out, size);
    if (n == 0 && size > 0 && out[0] != '\0') {
        std::fprintf(stderr, "empty header without its NUL\n");
        std::abort();
    }
}

void expect_text(const char *text, size_t max)
{
    if (!text || std::strlen(text) > max) {
        std::fprintf(stderr, "header text longer than its buffer\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    init_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    const std::optional<Control> control = take_control(bytes);
    if (!control) return 0;
    Input in(bytes);
    const int64_t when = in.take<int64_t>();
    const uint32_t log_id = in.take<uint32_t>();
    const uint32_t kind = in.take<uint32_t>();
    const std::string tag(in.text()), host(in.text()), serial(in.text()), prefix(in.text()), ipv4(in.text()),
        app(in.text());
    uint8_t mac[6];
    const std::span<const uint8_t> mac_bytes = in.bytes(sizeof mac);
    std::memset(mac, 0, sizeof mac);
    std::memcpy(mac, mac_bytes.data(), mac_bytes.size());
    const std::span<const uint8_t> payload = in.rest();
    set_languages(*control);

    // A record of this log id and time; the time as the daemon breaks it down.
    zr_log_record_t rec;
    std::memset(&rec.hdr, 0, sizeof rec.hdr);
    rec.hdr.magic = ZR_LOG_MAGIC;
    rec.hdr.log_id = log_id;
    rec.hdr.timestamp = when;
    rec.hdr.severity = kind & 7;
    put(rec.hdr.admin_user, app);
    put(rec.hdr.ip_addr, ipv4);
    const std::tm tm = record_tm(rec);

    zr_log_server_cfg_t server = server_from(*control, control->server_format % 6);
    put(server.device_ipv4, ipv4);
    std::memcpy(server.device_mac, mac, sizeof mac);
    zr_reformat_ctx_t ctx = daemon_context(&rec, tm, &server, control->pick & 1);
    put(ctx.device_tag, tag);
    put(ctx.host_name, host);
    put(ctx.serial_number, serial);
    put(ctx.type_prefix, prefix);
    ctx.short_header = short_header(*control);
    ctx.log_type = ZR_LOG_ID_TYPE(log_id);

    const size_t out_size = 1 + control->out_size % 4096;
    const auto out = output_buffer(out_size);
    const int room = static_cast<int>(out_size);
    check_header(zr_syslog_generate_syslog_common_hdr_msg(out.get(), static_cast<uint32_t>(out_size), &ctx), out.get(),
                 out_size);
    check_header(zr_syslog_generate_common_hdr_msg(out.get(), room, &rec, ZR_LOG_ID_TYPE(log_id) + (kind >> 28),
                                                   server.header_style, server.compact_id_high, server.facility, &tm,
                                                   server.header_flags, serial.c_str(), prefix.c_str(), tag.c_str(),
                                                   host.c_str(), short_header(*control)),
                 out.get(), out_size);
    check_header(zr_syslog_generate_sg5000_hdr_msg(out.get(), room, &ctx), out.get(), out_size);
    check_header(zr_syslog_generate_cloudbank_hdr_msg(out.get(), room, &ctx, static_cast<int>(kind % 100), app.c_str()),
                 out.get(), out_size);
    expect_text(log_guodian_hdr_generate(static_cast<int>(kind % 4), ipv4.c_str(), mac, &tm), 255);
    expect_text(zr_syslog_mac_2_str(mac), 17);

    (void)zr_syslog_is_sgcc_s5000_log(log_id);
    (void)zr_syslog_get_device_logtype(log_id);
    (void)zr_syslog_logtype_is_guodian(log_id);
    (void)zr_syslog_need_ip_and_mac(log_id);
    (void)zr_syslog_is_send_to_server(log_id, static_cast<uint16_t>(kind));

    check_header(zr_syslog_generate_syslog_nat444_hdr_msg(out.get(), room, log_id, &tm, host.c_str()), out.get(),
                 out_size);
    check_header(zr_syslog_generate_syslog_nat664_hdr_msg(out.get(), room, log_id, &tm, host.c_str()), out.get(),
                 out_size);
    check_header(zr_syslog_generate_syslog_nat444_hdr_msg_for_cucc(out.get(), room, log_id, &tm, app.c_str(),
                                                                   ipv4.c_str()),
                 out.get(), out_size);
    expect_text(nat444_id2msgid(log_id), 64);
    expect_text(nat444_id2msgid_for_cucc(log_id), 64);
    expect_text(nat664_id2msgid(log_id), 64);
    (void)get_traffic_nat444_action_by_logid(log_id);

    // Base64 of exactly the bytes given (at most 2001 are encoded).
    std::unique_ptr<uint8_t[]> raw(new uint8_t[payload.size() ? payload.size() : 1]);
    if (!payload.empty()) std::memcpy(raw.get(), payload.data(), payload.size());
    const char *b64 = pcap_base64_encode(payload.empty() ? nullptr : raw.get(), static_cast<uint32_t>(payload.size()));
    const size_t encoded = std::min<size_t>(payload.size(), 2001);
    if (!b64 || std::strlen(b64) != (encoded + 2) / 3 * 4) {
        std::fprintf(stderr, "base64 of %zu bytes has %zu characters\n", encoded, b64 ? std::strlen(b64) : 0);
        std::abort();
    }
    return 0;
}
