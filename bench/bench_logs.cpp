#include "bench_logs.hpp"

#include <arpa/inet.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

namespace zr::bench {

const std::string &plain_message()
{
    static const std::string m = [] {
        std::string s = "interface ge0/1 link state changed to up, speed 10000 Mbps, duplex full, "
                        "negotiated by peer 00:1b:21:3a:4f:0c";
        s.resize(120, '.');
        return s;
    }();
    return m;
}

int format_text(const char *fmt, ...)
{
    thread_local char area[ZR_LOG_TEXT_SIZE];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(area, sizeof area, fmt, ap);
    va_end(ap);
    return n;
}

int send_plain() { return zr_syslog(kPlainLogId, "%s", plain_message().c_str()); }

// A long-lifetime session that ended an hour after it began, as the session
// daemon reports it (argument layout of the session end logs with zones and rule).
int send_session()
{
    static const uint64_t close_time = static_cast<uint64_t>(time(nullptr));
    static const uint64_t start_time = close_time - 3600;
    return zr_syslog(kSessionLogId,
                     "%u %s %d %s %s %d %s %d %d %d %u %d %d %d %d %d %s %u %u %" PRIu64 " %" PRIu64
                     " %s %s %" PRIu64 " %" PRIu64 " %s %d %s",
                     7u, "10.1.1.10", 51515, "lan", "203.0.113.7", 443, "wan", 1, 6, 1, 12u, 3, 0, 0, 0, 0,
                     "trust-vr", 120u, 98u, static_cast<uint64_t>(18432), static_cast<uint64_t>(1048576),
                     "trust", "untrust", start_time, close_time, "aged out", 0, "allow-web");
}

// A source NAT of a client behind the firewall, as the data path reports it
// (interfaces, zones, addresses and the user, ports, translated address, rule).
int send_nat()
{
    return zr_syslog(kNatLogId, "NAT: %s %s %s %s %u %s %s %s %u %d %d %d %s %d %u %d %d %s", "ge0/1", "ge0/2",
                     "trust", "untrust", 0xC0A8010Au, "radius1", "alice", "pc-7", 0xCB00710Au, 51515, 443, 6,
                     "trust-vr", 3, 0xC6336401u, 20001, 12, "001c-54ab-cdef");
}

const zr_threat_log_hdr_t &threat_record()
{
    static const zr_threat_log_hdr_t rec = [] {
        zr_threat_log_hdr_t t{};
        t.engine = 1;
        t.protocol = 6;
        t.src_port = 40112;
        t.dst_port = 80;
        t.dst2_port = 80;
        t.severity = 3;
        t.action = 1;
        t.threat_type = 2;
        t.threat_subtype = 3;
        t.rule_id = 1203044;
        t.src_family = 2;
        inet_pton(AF_INET, "198.51.100.23", t.src_addr);
        t.dst_family = 2;
        inet_pton(AF_INET, "10.1.1.80", t.dst_addr);
        t.dst2_family = 2;
        inet_pton(AF_INET, "10.1.1.80", t.dst2_addr);
        std::strcpy(t.src_zone, "untrust");
        std::strcpy(t.src_region_name, "Region A");
        std::strcpy(t.src_region_id, "RA");
        std::strcpy(t.dst_zone, "dmz");
        std::strcpy(t.dst_region_name, "Region B");
        std::strcpy(t.dst_region_id, "RB");
        std::strcpy(t.app_name, "HTTP");
        std::strcpy(t.threat_name, "HTTP SQL injection attempt in URI parameter");
        t.payload_len = 96;
        for (uint32_t i = 0; i < t.payload_len; ++i) t.payload[i] = static_cast<uint8_t>("GET /a?id=1' OR '1'='1 "[i % 23]);
        return t;
    }();
    return rec;
}

// The threat daemon passes its record among the arguments, behind the ones its
// text uses; the send goes through a plain pointer, as the format attribute of
// zr_syslog cannot describe the trailing record argument.
int send_threat()
{
    int (*send)(uint32_t, const char *, ...) = zr_syslog;
    return send(kThreatLogId, "threat %s(%d) %s -> %s %s %s %s %s %s", "HTTP SQL injection", 1203044,
                "198.51.100.23", "10.1.1.80", "untrust", "dmz", "HTTP", "block", "ips", &threat_record());
}

int take_record(const void *, uint32_t length) { return static_cast<int>(length); }
void install_take_hook(const benchmark::State &) { log_write_func_set(take_record); }
void remove_take_hook(const benchmark::State &) { log_write_func_set(nullptr); }

void capture(int (*send)(), SentRecord &out)
{
    send();
    std::memcpy(&out.rec, &log_send_buf, sizeof out.rec);
    out.length = zr_log_record_len(out.rec.hdr.text_len);
}

const SentRecord &record_of(int (*send)())
{
    static std::mutex m;
    static std::map<int (*)(), SentRecord> records;  // nodes stay where they are
    std::lock_guard<std::mutex> lock(m);
    auto [it, made] = records.try_emplace(send);
    if (made) capture(send, it->second);
    return it->second;
}

}  // namespace zr::bench
