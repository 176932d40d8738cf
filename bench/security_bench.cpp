// The security logs with fixed records on the send path, each against its
// floor (a bare write of the very record zr_syslog composed, to the same
// drained FIFO): a data security log, whose eleven texts are copied into its
// 3004-byte record, and an endpoint tag log, whose text is formatted from the
// fields stored in its 1348-byte record.
#include <benchmark/benchmark.h>

#include "bench_logs.hpp"
#include "floors.hpp"
#include "paired.hpp"

namespace {

int send_data_security()
{
    return zr_syslog(0x464ce61d, "CF: user %s policy %s from %s url %s keyword %s action %s %s app %s zone %s: %s (%s)",
                     "alice", "no-gambling", "10.1.1.23", "http://casino.example.com/", "poker", "block",
                     "keyword match in the page body", "HTTP", "trust", "content filter hit", "rule 12");
}

int send_endpoint_tag()
{
    return zr_syslog(0x6509c607, "LOGIN: %s from %s (%s, %s) tags %s group %s host %s device %s at %s: %s", "alice",
                     "10.1.1.23", "00:1c:54:ab:cd:ef", "win11", "staff,vpn", "finance", "pc-17", "dev-0017",
                     "hq-floor-3", "password and token");
}

void BM_Pair_DataSecurity_vs_Floor(benchmark::State &state)
{
    zr::bench::paired(state, send_data_security, zr::bench::BareWrite(send_data_security));
}
void BM_Pair_EndpointTag_vs_Floor(benchmark::State &state)
{
    zr::bench::paired(state, send_endpoint_tag, zr::bench::BareWrite(send_endpoint_tag));
}

BENCHMARK(BM_Pair_DataSecurity_vs_Floor);
BENCHMARK(BM_Pair_EndpointTag_vs_Floor);

}  // namespace
