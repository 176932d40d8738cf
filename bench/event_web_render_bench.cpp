// Rendering the event logs' SGCC S6000 form and the web surfing text, each
// against one snprintf that writes the same final text from values already at
// hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "bench_env.hpp"
#include "bench_logs.hpp"
#include "paired.hpp"
#include "render_floor.hpp"

namespace {

using zr::bench::paired;
using zr::bench::SentRecord;
using zr::bench::render::check_floor;
using zr::bench::render::Stored;
using zr::bench::render::t_floor;
using zr::bench::render::t_out;

constexpr uint32_t kDeviceStateLogId = 0x44040607;  // S6000 header with the device's address and MAC
constexpr uint32_t kWebSurfingLogId = 0x44383613;   // the web text with ports and translated addresses

// ---- the S6000 form of a device state event, through the dispatch ----

int send_device_state()
{
    return zr_syslog(kDeviceStateLogId, "interface %s changed state to %s, speed %d Mbps", "ge0/1", "up", 10000);
}

// An S6000 server with the device's address and MAC.
const zr_log_server_cfg_t &s6000_server()
{
    static const zr_log_server_cfg_t s = [] {
        zr_log_server_cfg_t c = Stored::default_server();
        c.format_type = ZR_FORMAT_SGCC_S6000;
        const uint8_t mac[6] = {0x00, 0x1c, 0x54, 0xab, 0xcd, 0xef};
        std::memcpy(c.device_mac, mac, sizeof mac);
        return c;
    }();
    return s;
}

// The S6000 header of kind 1, then the stored text.
int device_state_floor(char *out, const Stored &s, const char *vendor, int device_type)
{
    return std::snprintf(out, ZR_MESSAGE_BUF_SIZE, "%s|*%d|*%d|*%s|*%s|*%s", vendor, device_type, 1, "192.0.2.1",
                         "00-1c-54-ab-cd-ef", s.sent.rec.text + s.sent.rec.hdr.private_len);
}

void BM_Pair_RenderEventS6000(benchmark::State &state)
{
    static const Stored s(send_device_state, s6000_server());
    const char *vendor = MSG_TR(log_device_info->company_short_name);
    const int device_type = static_cast<int>(log_device_info->device_type);
    paired(state, [] { return s.dispatch(t_out); }, [&] { return device_state_floor(t_floor, s, vendor, device_type); });
    check_floor("event S6000 form", s.dispatch(t_out), t_out, device_state_floor(t_floor, s, vendor, device_type),
                t_floor);
}
BENCHMARK(BM_Pair_RenderEventS6000);

// ---- the web surfing text of a stored record, by the log daemon's generator ----

// The URL filter's request with ports and translated addresses.
int send_web_surfing()
{
    return zr_syslog(kWebSurfingLogId, "%s %d %s %d %s %d %s %d %s %s %s %s %s %s %s", "10.1.1.10", 51514,
                     "203.0.113.10", 51514, "198.51.100.80", 443, "198.51.100.80", 443, "alice", "trust-vr",
                     "www.example.com/news/today", "News", "GET", "permit", "category allowed");
}

int web_text_floor(char *out, const traffic_log_hdr &r)
{
    const auto &w = r.web_surfing;
    return std::snprintf(out, 512,
                         "WEB: IP %s:%d(%s:%d)->%s:%d(%s:%d), user %s, VR %s, URL %s, category %s, method %s, "
                         "action %s, reason %s\n",
                         w.srcip, w.srcport, w.srcip_nat, w.srcport_nat, w.dstip, w.dstport, w.dstip_nat,
                         w.dstport_nat, w.user, w.vr, w.url, w.category, w.method, w.web_action, w.reason);
}

void BM_Pair_WebSurfingText(benchmark::State &state)
{
    static const SentRecord sent = [] {
        SentRecord s{};
        zr::bench::capture(send_web_surfing, s);
        return s;
    }();
    const auto *rec = reinterpret_cast<const traffic_log_hdr *>(sent.rec.text);
    const auto render = [rec] { return logd_traffic_web_surfing_get_log_msg_str(kWebSurfingLogId, rec, t_out, 512); };
    paired(state, render, [rec] { return web_text_floor(t_floor, *rec); });
    check_floor("web surfing text", render(), t_out, web_text_floor(t_floor, *rec), t_floor);
}
BENCHMARK(BM_Pair_WebSurfingText);

}  // namespace
