// The benchmark binary's entry: set-up that must happen before any thread
// starts, the run, and the tables of ratios that hold on a noisy machine.
//
// Every benchmark runs several times, interleaved at random with the others, and
// the tables use the median of each: a neighbour's burst on a shared machine then
// slows a few runs of everything instead of every run of one benchmark.
#include <benchmark/benchmark.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_env.hpp"
#include "bench_logs.hpp"
#include "burst.hpp"

namespace {

struct Result {
    double real_ns = 0;
    double cpu_ns = 0;
    double items_per_s = 0;
    std::map<std::string, double> counters;
};

// Keeps the median of every benchmark (or its single run) next to the usual console output.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!median && r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.str();
            if (!median && results_.count(name) && medians_.count(name)) continue;
            Result &out = results_[name];
            out.real_ns = r.GetAdjustedRealTime();
            out.cpu_ns = r.GetAdjustedCPUTime();
            for (const auto &[k, c] : r.counters) out.counters[k] = c.value;
            if (auto it = r.counters.find("items_per_second"); it != r.counters.end()) out.items_per_s = it->second.value;
            if (median) medians_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const Result *find(const std::string &name) const
    {
        auto it = results_.find(name);
        return it == results_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Result> results_;
    std::map<std::string, bool> medians_;
};

std::string cpu_model()
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

std::string fmt(const char *f, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

double counter(const Result *r, const char *name)
{
    if (!r) return 0;
    auto it = r->counters.find(name);
    return it == r->counters.end() ? 0 : it->second;
}

// Single-threaded rows compare CPU time of the sending thread: what the send
// costs the daemon, unmoved by the scheduler giving the core to a neighbour.
struct SendRow {
    const char *what;
    const char *bench;
    const char *floor;
    const char *goal;
    double goal_max;  // 0: no goal
};

constexpr SendRow kSendRows[] = {
    {"zr_syslog, plain 120-byte message", "BM_Send_ZrSyslogPlain", "BM_Send_BareWrite", "<= 1.15", 1.15},
    {"zr_syslog, session log (0x44243633)", "BM_Send_ZrSyslogSession", "BM_Send_BareWriteSession", "-", 0},
    {"zr_syslog, threat log (0x54049401)", "BM_Send_ZrSyslogThreat", "BM_Send_BareWriteThreat", "-", 0},
    {"snprintf + write, plain", "BM_Send_SnprintfWrite", "BM_Send_BareWrite", "(reference)", 0},
    {"spdlog, synchronous FIFO sink", "BM_Send_Spdlog", "BM_Send_BareWrite", "(reference)", 0},
    {"glibc syslog(3) to /dev/log", "BM_Send_GlibcSyslog", "BM_Send_BareWrite", "(reference)", 0},
};

struct VersusRow {
    const char *what;
    const char *bench;
    const char *other;
    const char *goal;
    double goal_max;
};

constexpr VersusRow kVersusRows[] = {
    {"zr_syslog plain / spdlog", "BM_Send_ZrSyslogPlain", "BM_Send_Spdlog", "< 1.0", 0.9999},
    {"zr_syslog plain / glibc syslog(3)", "BM_Send_ZrSyslogPlain", "BM_Send_GlibcSyslog", "<= 0.5", 0.5},
    {"render standard form / snprintf", "BM_Render_Standard", "BM_Render_SnprintfStandard", "<= 2", 2},
    {"render session / snprintf", "BM_Render_Session", "BM_Render_SnprintfSession", "<= 2", 2},
    {"render threat key 12 / snprintf", "BM_Render_ThreatKv", "BM_Render_SnprintfThreatKv", "<= 2", 2},
};

const char *verdict(double ratio, double goal_max)
{
    if (goal_max <= 0) return "";
    return ratio <= goal_max ? "met" : "MISSED";
}

void print_tables(const TableReporter &rep, const std::vector<zr::bench::BurstResult> &bursts)
{
    const auto &e = zr::bench::env();
    utsname u{};
    uname(&u);
    std::printf("\n## Results\n\nMachine: %ld CPUs (nproc), %s, kernel %s %s.\n", sysconf(_SC_NPROCESSORS_ONLN),
                cpu_model().c_str(), u.sysname, u.release);

    std::printf("\n### Send path, one thread (CPU ns per log, median)\n\n");
    std::printf("| log | ns/log | floor ns | ratio | goal | | alloc B/log | failed |\n");
    std::printf("|---|---:|---:|---:|---|---|---:|---:|\n");
    for (const auto &row : kSendRows) {
        const Result *r = rep.find(row.bench);
        const Result *f = rep.find(row.floor);
        if (!r || !f) {
            std::printf("| %s | skipped | | | %s | | | |\n", row.what, row.goal);
            continue;
        }
        const double ratio = r->cpu_ns / f->cpu_ns;
        std::printf("| %s | %.1f | %.1f | %.2f | %s | %s | %.1f | %.0f |\n", row.what, r->cpu_ns, f->cpu_ns, ratio,
                    row.goal, verdict(ratio, row.goal_max), counter(r, "alloc_B/log"), counter(r, "failed"));
    }
    std::printf("\nFloor of each zr_syslog row: a bare write(2) of the very record zr_syslog composes for that log, "
                "prebuilt, to the same drained FIFO; the reference rows are set against the plain floor.\n");

    std::printf("\n### Ratios side by side (CPU ns, median)\n\n| ratio | ns | other ns | ratio | goal | |\n"
                "|---|---:|---:|---:|---|---|\n");
    for (const auto &row : kVersusRows) {
        const Result *r = rep.find(row.bench);
        const Result *o = rep.find(row.other);
        if (!r || !o) {
            std::printf("| %s | skipped | | | %s | |\n", row.what, row.goal);
            continue;
        }
        const double ratio = r->cpu_ns / o->cpu_ns;
        std::printf("| %s | %.1f | %.1f | %.2f | %s | %s |\n", row.what, r->cpu_ns, o->cpu_ns, ratio, row.goal,
                    verdict(ratio, row.goal_max));
    }

    std::printf("\n### Scaling: threads sending to the one process FIFO (real time, median)\n\n");
    std::printf("| threads | zr_syslog ns/log/thread | zr_syslog logs/s | bare write ns/log/thread | bare write logs/s "
                "| zr / bare | compose only ns/log/thread | compose only logs/s |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int t : {1, 2, 4, 8}) {
        const std::string suffix = "/real_time/threads:" + std::to_string(t);
        const Result *z = rep.find("BM_Send_ZrSyslogPlain" + suffix);
        const Result *b = rep.find("BM_Send_BareWrite" + suffix);
        const Result *c = rep.find("BM_Compose_Plain" + suffix);
        if (!z || !b || !c) continue;
        std::printf("| %d | %.1f | %s | %.1f | %s | %.2f | %.1f | %s |\n", t, z->real_ns,
                    fmt("%.3g", z->items_per_s).c_str(), b->real_ns, fmt("%.3g", b->items_per_s).c_str(),
                    z->real_ns / b->real_ns, c->real_ns, fmt("%.3g", c->items_per_s).c_str());
    }
    std::printf("\n\"compose only\": zr_syslog with a write hook that takes every record, so no FIFO write is made.\n");

    std::printf("\n### Memory\n\n| sending process | peak RSS after init KiB | peak RSS after burst KiB | growth KiB "
                "| logs | alloc B/log | failed |\n|---|---:|---:|---:|---:|---:|---:|\n");
    for (const auto &b : bursts) {
        if (!b.ok) {
            std::printf("| %d thread(s) | failed: %s | | | | | |\n", b.threads, b.note.c_str());
            continue;
        }
        std::printf("| %d thread(s), plain+session+threat | %ld | %ld | %ld | %llu | %.2f | %llu |\n", b.threads,
                    b.rss_after_init_kib, b.rss_after_burst_kib, b.rss_after_burst_kib - b.rss_after_init_kib, b.logs,
                    b.logs ? static_cast<double>(b.alloc_bytes) / static_cast<double>(b.logs) : 0.0, b.failed);
    }
    std::printf("\nBenchmark process peak RSS: %ld KiB.\n", zr::bench::peak_rss_kib());

    if (!e.dev_log) std::printf("\nglibc syslog(3) skipped: %s\n", e.dev_log_note.c_str());
    for (const auto &n : e.notes) std::printf("\nNote: %s\n", n.c_str());
}

bool has_flag(int argc, char **argv, const char *prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], zr::bench::kBurstChildFlag) == 0) return zr::bench::burst_child(argc, argv);

    auto &e = zr::bench::env();
    zr::bench::prepare_dev_log(e);  // first: the mount namespace needs a single-threaded process
    zr::bench::prepare_root(e);
    zr_syslog_init(10);  // an ordinary daemon: creates and opens the log FIFO
    zr::bench::open_fifo(e);

    // Defaults that make ratios hold on a shared machine; any given flag wins.
    std::vector<std::string> args(argv, argv + argc);
    if (!has_flag(argc, argv, "--benchmark_repetitions")) args.emplace_back("--benchmark_repetitions=5");
    if (!has_flag(argc, argv, "--benchmark_enable_random_interleaving"))
        args.emplace_back("--benchmark_enable_random_interleaving=true");
    if (!has_flag(argc, argv, "--benchmark_display_aggregates_only"))
        args.emplace_back("--benchmark_display_aggregates_only=true");
    std::vector<char *> cargs;
    for (auto &a : args) cargs.push_back(a.data());
    int cargc = static_cast<int>(cargs.size());
    cargs.push_back(nullptr);

    benchmark::Initialize(&cargc, cargs.data());
    if (benchmark::ReportUnrecognizedArguments(cargc, cargs.data())) return 1;
    TableReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    std::vector<zr::bench::BurstResult> bursts;
    for (int threads : {1, 8}) bursts.push_back(zr::bench::run_burst(threads, 100000));
    print_tables(rep, bursts);

    benchmark::Shutdown();
    zr::bench::remove_root(e);
    return 0;
}
