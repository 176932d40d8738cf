// The NAT family: a source NAT log sent through zr_syslog against the bare
// write of its record, and rendered for a default server through the dispatch
// against one snprintf of the same final text.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_logs.hpp"
#include "floors.hpp"
#include "paired.hpp"
#include "render_floor.hpp"

namespace {

using namespace zr::bench::render;
using zr::bench::paired;

void BM_Pair_Nat_vs_Floor(benchmark::State &state)
{
    paired(state, zr::bench::send_nat, zr::bench::BareWrite(zr::bench::send_nat));
}
BENCHMARK(BM_Pair_Nat_vs_Floor);

const Stored &nat() { static const Stored s(zr::bench::send_nat); return s; }

// Header and source NAT text from values at hand: the members of the stored
// record and the address and protocol texts of the log.
int nat_floor(char *out, const HeaderValues &h, const traffic_log_hdr &t)
{
    const auto &n = t.nat;
    return std::snprintf(out, ZR_MESSAGE_BUF_SIZE,
                         ZR_BENCH_HDR_FMT "NAT: in-if %s, out-if %s, src-zone %s, dst-zone %s, %s:%d->%s:%d(%s), snat "
                                          "to %s:%d, vr %s, user %s@%s, host %s, rule %d, user-mac %s\n",
                         ZR_BENCH_HDR_ARGS(h), n.in_if, n.out_if, n.src_zone, n.dst_zone, "192.168.1.10", t.src_port,
                         "203.0.113.10", t.dst_port, "TCP", "198.51.100.1", n.trans_port, n.vr_name, t.a3user,
                         t.a3server, t.host, n.rule_id, n.user_mac);
}

void BM_Pair_RenderNat(benchmark::State &state)
{
    const Stored &s = nat();
    const HeaderValues h(s);
    const auto &t = *reinterpret_cast<const traffic_log_hdr *>(s.sent.rec.text);
    paired(state, [&s] { return s.dispatch(t_out); }, [&] { return nat_floor(t_floor, h, t); });
    check_floor("NAT", s.dispatch(t_out), t_out, nat_floor(t_floor, h, t), t_floor);
}
BENCHMARK(BM_Pair_RenderNat);

}  // namespace
