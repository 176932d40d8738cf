// Helpers for the address translation suites: any format callback called with
// a real argument list, and stored records and reformat contexts as the log
// daemon hands them over.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "support/session_records.hpp"

namespace zr::test {

// The format callback cb over the arguments given here.
inline int format_with(zr_log_format_cb cb, uint32_t log_id, char *buf, int size, uint32_t *private_len, ...)
{
    va_list ap;
    va_start(ap, private_len);
    const int rc = cb(log_id, buf, size, private_len, "ignored %d", ap);
    va_end(ap);
    return rc;
}

inline void set_ipv6(uint8_t (&addr)[16], const char *text) { ASSERT_EQ(inet_pton(AF_INET6, text, addr), 1); }

// An IPv4 NAT record of the suites: 192.168.1.10:40000 -> 10.0.0.80:80, translated
// to 203.0.113.5:8080, rule 12, with interfaces, zones, virtual router, user and MAC.
inline TrafficRecord nat_record(uint16_t subtype, int protocol)
{
    TrafficRecord r = zero_record();
    r.src_family = r.dst_family = r.nat.trans_family = ZR_TRAFFIC_FAMILY_IPV4;
    set_ipv4(r.src_addr, 0xC0A8010A);
    set_ipv4(r.dst_addr, 0x0A000050);
    set_ipv4(r.nat.trans_addr, 0xCB007105);
    r.src_port = 40000;
    r.dst_port = 80;
    r.protocol = static_cast<uint8_t>(protocol);
    r.subtype = subtype;
    r.nat.trans_port = 8080;
    r.nat.rule_id = 12;
    set_text(r.nat.in_if, "ge1");
    set_text(r.nat.out_if, "ge2");
    set_text(r.nat.src_zone, "trust");
    set_text(r.nat.dst_zone, "untrust");
    set_text(r.nat.vr_name, "vr0");
    set_text(r.nat.user_mac, "mac-1");
    set_text(r.a3server, "radius");
    set_text(r.a3user, "alice");
    set_text(r.host, "pc-7");
    return r;
}

// A stored log as the log daemon keeps it: the record, then a text behind it.
inline std::unique_ptr<zr_log_record_t> stored_record(uint32_t log_id, const TrafficRecord &r,
                                                      const char *text = "stored text")
{
    auto rec = std::make_unique<zr_log_record_t>();
    std::memset(rec.get(), 0, sizeof *rec);
    rec->hdr.magic = ZR_LOG_MAGIC;
    rec->hdr.log_id = log_id;
    rec->hdr.sender_app_id = 25;
    rec->hdr.severity = ZR_LOG_ID_SEVERITY(log_id);
    rec->hdr.private_len = sizeof r;
    std::memcpy(rec->text, &r, sizeof r);
    const size_t n = std::strlen(text);
    std::memcpy(rec->text + sizeof r, text, n);
    rec->hdr.text_len = zr_log_text_terminate(rec->text, static_cast<uint32_t>(sizeof r + n));
    return rec;
}

// A context as the dispatch builds it, for the callbacks called directly.
inline zr_reformat_ctx_t reformat_context(const zr_log_record_t &rec, const std::tm &tm, int64_t record_time,
                                          const zr_log_server_cfg_t *server)
{
    zr_reformat_ctx_t ctx;
    std::memset(&ctx, 0, sizeof ctx);
    ctx.record = &rec;
    ctx.log_type = ZR_LOG_ID_TYPE(rec.hdr.log_id);
    ctx.record_tm = tm;
    ctx.record_time = record_time;
    std::strcpy(ctx.host_name, "fw1");
    std::strcpy(ctx.serial_number, "SN0001");
    std::strcpy(ctx.device_tag, "tag");
    ctx.server = server;
    return ctx;
}

}  // namespace zr::test
