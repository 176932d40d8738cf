// Rendering stored records for servers.
#include "logd/render.hpp"

#include <cstring>

#include "zr_syslog.h"

namespace logd {
namespace {

// Turns a stored record into the text one server receives. render_message() checks the record,
// copies it into a per-thread buffer, puts the severity there, and hands it with the server's
// settings to the library's standard fill or to a reformat callback. The record and output buffers
// are thread_local, so several threads can render at once, and the result is returned as a string
// of its own.
zr_log_server_cfg_t library_server(const ServerConfig &s)
{
    zr_log_server_cfg_t c;
    std::memset(&c, 0, sizeof c);
    c.facility = s.facility;
    c.header_style = s.header_style;
    c.header_flags = (s.rfc3339 ? ZR_HEADER_FLAG_RFC3339 : 0u) | (s.host_tag ? ZR_HEADER_FLAG_HOST_TAG : 0u);
    c.compact_id_high = s.compact_id_high;
    strlcpy(c.device_ipv4, s.device_ipv4.c_str(), sizeof c.device_ipv4);
    std::memcpy(c.device_mac, s.device_mac, sizeof c.device_mac);
    c.format_type = s.format_type;
    c.standard_form = s.standard_form ? 1 : 0;
    return c;
}

// The record (its header and the text_len bytes it states, checked by sound())
// in an aligned buffer of the full size. Everything behind it is zero: nothing
// of an earlier record stays there for a text read past the stated length.
zr_log_record_t &record_buffer(std::span<const uint8_t> record)
{
    thread_local zr_log_record_t rec;
    thread_local size_t used = 0;  // bytes that may be non-zero (the buffer starts zeroed)
    zr_log_hdr_t h;
    std::memcpy(&h, record.data(), sizeof h);
    // Fits the buffer only because sound() has already limited text_len; call that first.
    const size_t len = ZR_LOG_HDR_SIZE + h.text_len;
    auto *bytes = reinterpret_cast<uint8_t *>(&rec);
    std::memcpy(bytes, record.data(), len);
    // Clears just the tail left by a longer record: after 300 bytes, a record of 200 zeroes bytes
    // 200 to 299.
    if (used > len) std::memset(bytes + len, 0, used - len);
    used = len;
    return rec;
}

bool sound(std::span<const uint8_t> record)
{
    if (record.size() < sizeof(zr_log_hdr_t)) return false;
    zr_log_hdr_t h;
    std::memcpy(&h, record.data(), sizeof h);
    // text_len is limited before it is added to the header size, so the sum cannot overflow.
    // Unlike the IPC intake's check, an empty text passes.
    return h.magic == ZR_LOG_MAGIC && h.text_len <= ZR_LOG_TEXT_SIZE && h.private_len <= h.text_len &&
           ZR_LOG_HDR_SIZE + h.text_len <= record.size();
}

}  // namespace

DeviceTexts device_texts(const DeviceConfig &d)
{
    DeviceTexts t{d.serial_number, "", d.host_name, d.device_tag};
    if (d.type_prefix) {
        t.type_prefix = *d.type_prefix;
    } else {
        char prefix[64];
        zr_syslog_generate_company_prefix(prefix);
        t.type_prefix = prefix;
    }
    return t;
}

uint32_t reported_severity(std::span<const uint8_t> record, bool sender_sets_severity)
{
    zr_log_hdr_t h;
    // Reads a full header without a length test, so the caller must pass at least that many bytes.
    std::memcpy(&h, record.data(), sizeof h);
    // A sender's value above 7 is ignored: 9 falls through to the library's severity for the log
    // id, masked to 0 to 7.
    if (sender_sets_severity && h.severity <= 7) return h.severity;
    return zr_syslog_get_severity(h.log_id) & 7u;
}

std::string render_message(std::span<const uint8_t> record, uint32_t severity, const ServerConfig &server,
                           const DeviceTexts &texts)
{
    if (!sound(record)) return {};
    thread_local char out[ZR_MESSAGE_BUF_SIZE];
    zr_log_record_t &rec = record_buffer(record);
    // Changes the buffer's copy, so the stored bytes keep the severity they came with.
    rec.hdr.severity = severity;
    const zr_log_server_cfg_t cfg = library_server(server);
    struct tm tm;
    const time_t when = static_cast<time_t>(rec.hdr.timestamp);
    // Broken down in the process's local time zone; fails for a time whose year does not fit
    // struct tm.
    if (!localtime_r(&when, &tm)) return {};

    int n;
    if (server.destination_key == ZR_DEST_STANDARD) {
        n = zr_vsyslog_directly_encap_buf(&rec, 0, out, texts.serial_number.c_str(), texts.type_prefix.c_str(),
                                          texts.host_name.c_str(), texts.device_tag.c_str(), 0, &tm,
                                          static_cast<uint64_t>(when), &cfg, server.short_header ? 1 : 0);
    } else {
        zr_log_reformat_cb cb = zr_syslog_lookup_log_reformat_cb(rec.hdr.log_id, server.destination_key, 0);
        if (!cb) return {};
        zr_reformat_ctx_t ctx;
        // Fields not filled below reach the callback as zero.
        std::memset(&ctx, 0, sizeof ctx);
        ctx.record = &rec;
        ctx.log_type = ZR_LOG_ID_TYPE(rec.hdr.log_id);
        ctx.record_tm = tm;
        ctx.record_time = rec.hdr.timestamp;
        strlcpy(ctx.serial_number, texts.serial_number.c_str(), sizeof ctx.serial_number);
        strlcpy(ctx.type_prefix, texts.type_prefix.c_str(), sizeof ctx.type_prefix);
        strlcpy(ctx.host_name, texts.host_name.c_str(), sizeof ctx.host_name);
        strlcpy(ctx.device_tag, texts.device_tag.c_str(), sizeof ctx.device_tag);
        ctx.server = &cfg;
        n = cb(&ctx, out, static_cast<int>(sizeof out), server.destination_key, server.format_type);
    }
    if (n <= 0) return {};
    // The reported length may exceed the buffer; it is then cut to the last position before the
    // terminator.
    size_t len = std::min(static_cast<size_t>(n), sizeof out - 1);
    // Removes one newline at most: "abc\n" with n = 4 becomes three bytes.
    if (len > 0 && out[len - 1] == '\n') len--;
    return std::string(out, len);
}

}  // namespace logd
