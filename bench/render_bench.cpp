// Rendering stored records for a remote server, against the floor of one
// snprintf that writes the same final text from values already at hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "bench_env.hpp"
#include "bench_logs.hpp"
#include "paired.hpp"
#include "render_floor.hpp"

namespace {

using namespace zr::bench::render;
using zr::bench::paired;

// ---- the standard form: common header and the stored plain text ----

const Stored &plain() { static const Stored s(zr::bench::send_plain); return s; }

int standard_floor(char *out, const Stored &s, const HeaderValues &h)
{
    const char *text = s.sent.rec.text + s.sent.rec.hdr.private_len;
    return std::snprintf(out, ZR_MESSAGE_BUF_SIZE, ZR_BENCH_HDR_FMT "%s", ZR_BENCH_HDR_ARGS(h), text);
}

void BM_Pair_RenderStandard(benchmark::State &state)
{
    const Stored &s = plain();
    const HeaderValues h(s);
    paired(state, [&s] { return s.dispatch(t_out); }, [&] { return standard_floor(t_floor, s, h); });
    check_floor("standard form", s.dispatch(t_out), t_out, standard_floor(t_floor, s, h), t_floor);
}
BENCHMARK(BM_Pair_RenderStandard);

// ---- the session family: the default reformatter behind the dispatch ----

const Stored &session() { static const Stored s(zr::bench::send_session); return s; }

struct SessionValues {
    HeaderValues h;
    const char *app;
    const char *protocol;
    const traffic_log_hdr *t;
    std::tm start{}, close{};
    explicit SessionValues(const Stored &s)
        : h(s), t(reinterpret_cast<const traffic_log_hdr *>(s.sent.rec.text))
    {
        app = zr_app_type2name(t->session.app_id);
        protocol = zr_syslog_get_prot_string(t->protocol);
        zr_syslog_adjust_localtime(&start, static_cast<time_t>(t->session.start_time), &s.tm, s.when);
        zr_syslog_adjust_localtime(&close, static_cast<time_t>(t->session.close_time), &s.tm, s.when);
    }
};

// The session end text of the default form, and its arguments.
#define ZR_BENCH_SESSION_FMT                                                                                        \
    "LONG LIFETIME SESSION: %s:%d(%s)->%s:%d(%s), APP/Protocol %s/%s, vr %s, policy %d, send packets %lld, send "  \
    "bytes %lld, receive packets %lld, receive bytes %lld, zone from %s to %s, start time %04d-%02d-%02d "          \
    "%02d:%02d:%02d, close time %04d-%02d-%02d %02d:%02d:%02d, %s, %s\n"
#define ZR_BENCH_SESSION_ARGS(v, x, start, close)                                                                   \
    "10.1.1.10", (v).t->src_port, (x).src_label, "203.0.113.7", (v).t->dst_port, (x).dst_label, (v).app,          \
        (v).protocol, (x).vr_name, static_cast<int>((x).policy_id), static_cast<long long>((x).tx_packets),         \
        static_cast<long long>((x).tx_bytes), static_cast<long long>((x).rx_packets),                               \
        static_cast<long long>((x).rx_bytes), (x).src_zone, (x).dst_zone, (start).tm_year + 1900,                   \
        (start).tm_mon + 1, (start).tm_mday, (start).tm_hour, (start).tm_min, (start).tm_sec,                       \
        (close).tm_year + 1900, (close).tm_mon + 1, (close).tm_mday, (close).tm_hour, (close).tm_min,               \
        (close).tm_sec, "session end", (x).end_detail

// Header and body, the session times taken against the record's clock.
int session_floor(char *out, const SessionValues &v)
{
    const auto &x = v.t->session;
    return std::snprintf(out, ZR_MESSAGE_BUF_SIZE, ZR_BENCH_HDR_FMT ZR_BENCH_SESSION_FMT, ZR_BENCH_HDR_ARGS(v.h),
                         ZR_BENCH_SESSION_ARGS(v, x, v.start, v.close));
}

// The text alone, as the format callback writes it behind the record on the send
// path, with the two local time conversions it needs: the floor of composing a
// session log.
int session_body_floor(char *out, const SessionValues &v)
{
    const auto &x = v.t->session;
    std::tm start{}, close{};
    const time_t st = static_cast<time_t>(x.start_time), ct = static_cast<time_t>(x.close_time);
    localtime_r(&st, &start);
    localtime_r(&ct, &close);
    return std::snprintf(out, ZR_MESSAGE_BUF_SIZE, ZR_BENCH_SESSION_FMT, ZR_BENCH_SESSION_ARGS(v, x, start, close));
}

// Composing a session log (a write hook takes the record, nothing is written)
// against one snprintf of the text the format callback puts behind the record.
void BM_Pair_ComposeSession_vs_Text(benchmark::State &state)
{
    const Stored &s = session();
    const SessionValues v(s);
    paired(state, zr::bench::send_session, [&v] { return session_body_floor(t_floor, v); });
    const char *stored = s.sent.rec.text + s.sent.rec.hdr.private_len;
    check_floor("session text on the send path", static_cast<int>(std::strlen(stored)), stored,
                session_body_floor(t_floor, v), t_floor);
}
BENCHMARK(BM_Pair_ComposeSession_vs_Text)
    ->Setup(zr::bench::install_take_hook)
    ->Teardown(zr::bench::remove_take_hook);

void BM_Pair_RenderSession(benchmark::State &state)
{
    const Stored &s = session();
    const SessionValues v(s);
    paired(state, [&s] { return s.dispatch(t_out); }, [&v] { return session_floor(t_floor, v); });
    check_floor("session", s.dispatch(t_out), t_out, session_floor(t_floor, v), t_floor);
}
BENCHMARK(BM_Pair_RenderSession);

// ---- the threat key=value line (destination key 12) ----

const Stored &threat() { static const Stored s(zr::bench::send_threat); return s; }

struct ThreatValues {
    const zr_threat_log_hdr_t &t = zr::bench::threat_record();
    std::string payload{pcap_base64_encode(t.payload, t.payload_len)};
};

int threat_kv_floor(char *out, const ThreatValues &v)
{
    const auto &t = v.t;
    return std::snprintf(out, ZR_MESSAGE_BUF_SIZE,
                         "%s=%s, %s=%d, %s=%s, %s=%s, %s=%s, %s=%d, %s=%s, %s=%s, %s=%s, %s=%s, %s=%s, %s=%s, %s=%s, "
                         "%s=%d, %s=%s, %s=%s, %s=%s, %s=%s, %s=%s",
                         "source-ip", "198.51.100.23", "source-port", t.src_port, "src-region-id", t.src_region_id,
                         "src-region-name", t.src_region_name, "destination-ip", "10.1.1.80", "destination-port",
                         t.dst_port, "dst-region-id", t.dst_region_id, "dst-region-name", t.dst_region_name,
                         "protocol", "TCP", "app", t.app_name, "action", "log-only", "attack-type", "Web Application Scan",
                         "attack-name", t.threat_name, "attack-rule-id", static_cast<int>(t.rule_id), "severity", "High",
                         "source", "predefined", "source-zone", t.src_zone, "destination-zone", t.dst_zone, "payload",
                         v.payload.c_str());
}

void BM_Pair_RenderThreatKv(benchmark::State &state)
{
    const Stored &s = threat();
    zr_reformat_ctx_t ctx = s.context();
    const ThreatValues v;
    const auto render = [&ctx] {
        return zr_syslog_threat_log_reformat(&ctx, t_out, ZR_MESSAGE_BUF_SIZE, ZR_DEST_KV, 0);
    };
    paired(state, render, [&v] { return threat_kv_floor(t_floor, v); });
    check_floor("threat key 12", render(), t_out, threat_kv_floor(t_floor, v), t_floor);
}
BENCHMARK(BM_Pair_RenderThreatKv);

}  // namespace
