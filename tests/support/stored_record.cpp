/*
 * Builds log records in memory and renders them with fixed device values, so that suites can
 * compare whole messages. A StoredRecord lays out header, private part and text in one block; a
 * Receiver passes such a record to the dispatch, or prepares the context and common header for a
 * direct callback call. Both paths use the same names, server and record time, so their results
 * can be compared.
 */
#include "support/stored_record.hpp"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

namespace zr::test {

StoredRecord::StoredRecord(uint32_t log_id, std::string_view priv, std::string_view text)
    : bytes_(ZR_LOG_HDR_SIZE + priv.size() + text.size() + 1, 0)
{
    // The block is zero-filled, so header fields not set here stay 0 and the last byte already is
    // the text's NUL.
    zr_log_hdr_t &h = hdr();
    h.magic = ZR_LOG_MAGIC;
    h.log_id = log_id;
    h.sender_app_id = 25;
    h.severity = 6;
    h.private_len = static_cast<uint32_t>(priv.size());
    // The length covers the private part too: 4 private bytes and "ab\n" give 4 + 3 + 1 = 8.
    h.text_len = static_cast<uint32_t>(priv.size() + text.size() + 1);
    unsigned char *area = bytes_.data() + ZR_LOG_HDR_SIZE;
    std::memcpy(area, priv.data(), priv.size());
    std::memcpy(area + priv.size(), text.data(), text.size());
}

int call_format(zr_log_format_cb cb, uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt,
                ...)
{
    va_list ap;
    va_start(ap, fmt);
    const int rc = cb(log_id, buf, size, private_len, fmt, ap);
    va_end(ap);
    return rc;
}

Receiver::Receiver()
{
    server.facility = 23;
    std::strcpy(server.device_ipv4, "192.0.2.1");
    const uint8_t mac[6] = {0x00, 0x1c, 0x54, 0xab, 0xcd, 0xef};
    std::memcpy(server.device_mac, mac, sizeof mac);
    when = 1707466026;  // 2024-02-09 08:07:06 UTC
    const time_t t = static_cast<time_t>(when);
    gmtime_r(&t, &tm);
}

std::string Receiver::render(zr_log_record_t &rec, uint16_t ft, int *rc)
{
    // The format type stays in server after the call, so a later context() carries it as well.
    server.format_type = ft;
    std::vector<char> out(ZR_MESSAGE_BUF_SIZE, '\0');
    const int n = zr_fill_standard_log_2_buff(ZR_LOG_ID_TYPE(rec.hdr.log_id), &rec, out.data(), "SN0001", "", "fw1",
                                              "tag", &tm, static_cast<time_t>(when), &server, 0);
    if (rc) *rc = n;
    // The result must equal the text length, and a negative result must leave the zero-filled
    // buffer an empty string.
    EXPECT_EQ(n < 0 ? 0u : static_cast<size_t>(n), std::strlen(out.data()));
    return out.data();
}

zr_reformat_ctx_t Receiver::context(const zr_log_record_t &rec) const
{
    zr_reformat_ctx_t ctx;
    std::memset(&ctx, 0, sizeof ctx);
    ctx.record = &rec;
    ctx.log_type = ZR_LOG_ID_TYPE(rec.hdr.log_id);
    ctx.record_tm = tm;
    ctx.record_time = when;
    std::strcpy(ctx.host_name, "fw1");
    std::strcpy(ctx.serial_number, "SN0001");
    std::strcpy(ctx.device_tag, "tag");
    // The context borrows server and rec, so it must not outlive this Receiver or the record.
    ctx.server = &server;
    return ctx;
}

std::string Receiver::common_header(const zr_log_record_t &rec) const
{
    char out[512];
    const int h = zr_syslog_generate_common_hdr_msg(out, sizeof out, &rec, ZR_LOG_ID_TYPE(rec.hdr.log_id),
                                                    server.header_style, server.compact_id_high, server.facility, &tm,
                                                    server.header_flags, "SN0001", "", "tag", "fw1", 0);
    EXPECT_GT(h, 0);
    return out;
}

}  // namespace zr::test
