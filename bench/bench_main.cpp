// The benchmark binary's entry: set-up that must happen before any thread
// starts, the run, and the table of ratios that hold on a noisy machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench_env.hpp"
#include "zr_syslog.h"

namespace {

// Keeps the real time per iteration (ns) of every run next to the usual console output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double> &ns() const { return ns_; }

private:
    std::map<std::string, double> ns_;
};

struct Ratio {
    const char *what;
    const char *numerator;
    const char *denominator;
    const char *goal;
};

// What each row is measured against, and the goal it should meet.
constexpr Ratio kRatios[] = {
    {"zr_syslog plain vs bare write", "BM_Send_ZrSyslogPlain", "BM_Send_BareWrite", "<= 1.15"},
    {"zr_syslog session vs bare write", "BM_Send_ZrSyslogSession", "BM_Send_BareWrite", "-"},
    {"zr_syslog plain vs spdlog", "BM_Send_ZrSyslogPlain", "BM_Send_Spdlog", "< 1.0"},
    {"zr_syslog plain vs glibc syslog(3)", "BM_Send_ZrSyslogPlain", "BM_Send_GlibcSyslog", "<= 0.5"},
    {"spdlog vs bare write", "BM_Send_Spdlog", "BM_Send_BareWrite", "(1.0-1.2)"},
    {"glibc syslog(3) vs bare write", "BM_Send_GlibcSyslog", "BM_Send_BareWrite", "(2-3)"},
    {"snprintf+write vs bare write", "BM_Send_SnprintfWrite", "BM_Send_BareWrite", "(~1.1)"},
    {"render standard form vs snprintf", "BM_Render_Standard", "BM_Render_SnprintfStandard", "<= 2"},
    {"render session vs snprintf", "BM_Render_Session", "BM_Render_SnprintfSession", "<= 2"},
    {"render threat key 12 vs snprintf", "BM_Render_ThreatKv", "BM_Render_SnprintfThreatKv", "<= 2"},
    {"plain send, 2 threads vs 1 (per log)", "BM_Send_ZrSyslogPlain/real_time/threads:2",
     "BM_Send_ZrSyslogPlain/real_time/threads:1", "-"},
    {"plain send, 4 threads vs 1 (per log)", "BM_Send_ZrSyslogPlain/real_time/threads:4",
     "BM_Send_ZrSyslogPlain/real_time/threads:1", "-"},
    {"plain send, 8 threads vs 1 (per log)", "BM_Send_ZrSyslogPlain/real_time/threads:8",
     "BM_Send_ZrSyslogPlain/real_time/threads:1", "-"},
    {"bare write, 8 threads vs 1 (per log)", "BM_Send_BareWrite/real_time/threads:8",
     "BM_Send_BareWrite/real_time/threads:1", "-"},
};

void print_ratios(const RatioReporter &rep)
{
    std::printf("\n%-40s %10s %10s %8s  %s\n", "ratio", "ns", "floor ns", "ratio", "goal");
    for (const auto &r : kRatios) {
        auto n = rep.ns().find(r.numerator);
        auto d = rep.ns().find(r.denominator);
        if (n == rep.ns().end() || d == rep.ns().end() || d->second <= 0) continue;
        std::printf("%-40s %10.1f %10.1f %8.2f  %s\n", r.what, n->second, d->second, n->second / d->second,
                    r.goal);
    }
    if (!zr::bench::env().dev_log)
        std::printf("glibc syslog(3) rows skipped: %s\n", zr::bench::env().dev_log_note.c_str());
}

}  // namespace

int main(int argc, char **argv)
{
    auto &e = zr::bench::env();
    zr::bench::prepare_dev_log(e);  // before any thread: the mount namespace is per process
    zr::bench::prepare_root(e);
    zr_syslog_init(10);  // an ordinary daemon: creates and opens the log FIFO

    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    print_ratios(rep);
    std::printf("peak RSS: %ld KiB\n", zr::bench::peak_rss_kib());
    benchmark::Shutdown();
    return 0;
}
