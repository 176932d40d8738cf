// Helpers for the address translation suites: IPv6 members from their texts,
// the NAT record of the suites, and stored records as the log daemon hands
// them over.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "support/session_records.hpp"
#include "support/stored_record.hpp"

namespace zr::test {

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

}  // namespace zr::test
