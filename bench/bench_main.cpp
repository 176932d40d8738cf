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
#include "logd_bench.hpp"

namespace {

constexpr unsigned long long kLogdLogs = 300000;  // per logd rate: a few seconds of sustained sending

// What the tables need of one benchmark, held under its run name. items_per_s stays 0 when the run
// carries no items_per_second counter, and print_scaling tests for that before it divides.
struct Result {
    double real_ns = 0;
    double cpu_ns = 0;
    double items_per_s = 0;
    std::map<std::string, double> counters;
    // Kept as a fraction for each counter, so 0.034 is printed as 3.4%. It stays empty when a
    // benchmark runs once, as the library then makes no aggregates.
    std::map<std::string, double> cv;  // coefficient of variation across repetitions
};

// Keeps the median of every benchmark (or its single run) next to the usual console output.
class TableReporter : public benchmark::ConsoleReporter {
public:
    // The library calls this with one batch of runs at a time, and a batch may hold single
    // repetitions, aggregates or, with one repetition, just the run itself. Figures are therefore
    // merged into results_ by run name over several calls, and the tables are printed once all of
    // them are in.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &r : runs) {
            // A run that ended in an error leaves no entry, so find() returns null for it and its
            // table row is skipped, instead of zeros being shown as a measurement.
            if (r.error_occurred) continue;
            // The cv aggregate has the same run name as the median, so its values go to a map of
            // their own. Passed on to the code below, they would replace measured times with
            // fractions.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "cv") {
                for (const auto &[k, c] : r.counters) results_[r.run_name.str()].cv[k] = c.value;
                continue;
            }
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // The mean and stddev aggregates are dropped here. What goes on is a median or a plain
            // iteration run.
            if (!median && r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.str();
            // Once a median is stored, a single repetition must not overwrite it. Before that,
            // each repetition replaces the one before, which is how a benchmark that runs once
            // still gets its figures.
            if (!median && results_.count(name) && medians_.count(name)) continue;
            Result &out = results_[name];
            // Both adjusted times are per iteration and in the run's own time unit. The _ns names
            // hold for benchmarks left at the library's default unit, nanoseconds; one registered
            // with another unit would need converting here.
            out.real_ns = r.GetAdjustedRealTime();
            out.cpu_ns = r.GetAdjustedCPUTime();
            for (const auto &[k, c] : r.counters) out.counters[k] = c.value;
            if (auto it = r.counters.find("items_per_second"); it != r.counters.end()) out.items_per_s = it->second.value;
            if (median) medians_[name] = true;
        }
        // The base class prints the console lines. It gets every run, including those skipped
        // above.
        ConsoleReporter::ReportRuns(runs);
    }
    // The lookup is exact, so the name must include the suffixes the library adds, such as
    // /real_time/threads:8. Null means the benchmark left no figures, for instance because a
    // filter excluded it. The pointer stays good as long as the reporter lives, since map nodes do
    // not move and nothing is erased.
    const Result *find(const std::string &name) const
    {
        auto it = results_.find(name);
        return it == results_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Result> results_;
    // Names whose entry in results_ came from a median; the value is always true and only the
    // key's presence is tested.
    std::map<std::string, bool> medians_;
};

std::string cpu_model()
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

// Logs per second, in thousands.
std::string rate(double per_second)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0fk", per_second / 1000.0);
    return buf;
}

// Reads a counter without adding it to the map. A missing result and a missing counter both give
// 0, so a caller that must tell an absent benchmark from a measured zero checks the pointer from
// find() first.
double counter(const Result *r, const char *name)
{
    if (!r) return 0;
    auto it = r->counters.find(name);
    return it == r->counters.end() ? 0 : it->second;
}

// One row of a paired table: the benchmark, what its two sides are, the goal.
struct PairRow {
    // Must equal the registered benchmark name letter for letter; a name that does not match shows
    // up as a skipped row, not as an error.
    const char *bench;
    const char *what;
    const char *against;
    // Text for the reader only. The verdict comes from goal_max alone, so the two must be changed
    // together.
    const char *goal;
    double goal_max;  // 0: no goal, the row is for reference
};

struct Section {
    const char *title;
    std::vector<PairRow> rows;
};

// Built on the first call and then shared. The order of sections and rows here is the order in
// which they are printed.
const std::vector<Section> &sections()
{
    // A goal of "< 1" is stored as 0.9999 because verdict() accepts a ratio equal to the limit:
    // with 1 stored, a ratio of exactly 1 would count as met. Rows with an empty goal text hold 0
    // and get no verdict.
    static const std::vector<Section> s = {
        {"Send path, one thread, against the floor",
         {
             {"BM_Pair_Plain_vs_Floor", "zr_syslog, plain 120-byte message", "bare write(2) of the same record",
              "<= 1.3", 1.3},
             {"BM_Pair_Plain_vs_Floor_PollReader", "zr_syslog, plain, reader waiting in poll",
              "bare write(2) of the same record, same reader", "<= 1.15", 1.15},
             {"BM_Pair_Plain_vs_SnprintfWrite", "zr_syslog, plain", "snprintf + write(2) of the same record", "", 0},
             {"BM_Pair_Session_vs_Floor", "zr_syslog, session log 0x44243633", "bare write(2) of the same record",
              "<= 1.6", 1.6},
             {"BM_Pair_Nat_vs_Floor", "zr_syslog, NAT log 0x4608362f", "bare write(2) of the same record", "<= 1.6",
              1.6},
             {"BM_Pair_Threat_vs_Floor", "zr_syslog, threat log 0x54049401", "bare write(2) of the same record",
              "<= 1.6", 1.6},
             {"BM_Pair_DataSecurity_vs_Floor", "zr_syslog, data security log 0x464ce61d",
              "bare write(2) of the same record", "", 0},
             {"BM_Pair_EndpointTag_vs_Floor", "zr_syslog, endpoint tag log 0x6509c607",
              "bare write(2) of the same record", "", 0},
             {"BM_Pair_SnprintfWrite_vs_Floor", "snprintf + write(2), plain", "bare write(2) of the plain record", "",
              0},
             {"BM_Pair_Spdlog_vs_Floor", "spdlog, synchronous FIFO sink", "bare write(2) of the plain record", "", 0},
             {"BM_Pair_Glibc_vs_Datagram", "glibc syslog(3) to /dev/log", "bare send(2) of its 160-byte datagram", "",
              0},
         }},
        {"Send path against the alternatives",
         {
             {"BM_Pair_Plain_vs_Spdlog", "zr_syslog, plain", "spdlog, synchronous FIFO sink", "< 1", 0.9999},
             {"BM_Pair_Plain_vs_Glibc", "zr_syslog, plain", "glibc syslog(3) to /dev/log", "<= 0.5", 0.5},
         }},
        {"Rendering for a remote server, against one snprintf of the same final text",
         {
             {"BM_Pair_RenderStandard", "dispatch, standard form (plain record)", "snprintf", "<= 1.2", 1.2},
             {"BM_Pair_RenderSession", "dispatch, session family (default reformatter)", "snprintf", "<= 0.8", 0.8},
             {"BM_Pair_RenderNat", "dispatch, NAT family (source NAT reformatter)", "snprintf", "<= 0.8", 0.8},
             {"BM_Pair_RenderThreatKv", "threat reformatter, key 12 line", "snprintf", "<= 1.2", 1.2},
             {"BM_Pair_RenderEventS6000", "dispatch, event S6000 form (device state)", "snprintf", "<= 2", 2},
             {"BM_Pair_WebSurfingText", "web surfing text of a stored record", "snprintf", "<= 2", 2},
             {"BM_Pair_ComposeSession_vs_Text", "composing a session log (no write)",
              "snprintf of its text, 2 localtime_r", "", 0},
         }},
        {"Batching: enqueue without a system call, flush per record",
         {
             {"BM_Pair_AsyncEnqueue_vs_Vsnprintf", "zr_vsyslog_async, plain 120-byte message",
              "one vsnprintf of the same message", "<= 2", 2},
             {"BM_Pair_AsyncFlush_vs_Floor", "zr_syslog_async_flush, per record",
              "bare write(2) of the same record", "", 0},
         }},
    };
    return s;
}

// Compares the unrounded ratio, while the table shows two decimals. A ratio of 1.304 against a
// limit of 1.3 is therefore printed as 1.30 and still reads MISSED.
const char *verdict(double ratio, double goal_max)
{
    if (goal_max <= 0) return "";
    return ratio <= goal_max ? "met" : "MISSED";
}

void print_pairs(const TableReporter &rep)
{
    for (const auto &sec : sections()) {
        std::printf("\n### %s\n\n| measured | ns/log | against | ns/log | ratio | cv | goal | | alloc B/log | "
                    "failed |\n|---|---:|---|---:|---:|---:|---|---|---:|---:|\n",
                    sec.title);
        for (const auto &row : sec.rows) {
            const Result *r = rep.find(row.bench);
            // A benchmark without figures keeps its row, marked as skipped, so a filtered or
            // failed run is visible in the table.
            if (!r) {
                std::printf("| %s | skipped | %s | | | | %s | | | |\n", row.what, row.against, row.goal);
                continue;
            }
            // The ratio is a counter with a median of its own, not a_ns divided by b_ns here, so
            // the printed columns need not divide to it. With repetitions of 100/100, 110/80 and
            // 120/110 the medians are 110 and 100, which give 1.10, while the median ratio is
            // 120/110, or 1.09.
            const double ratio = counter(r, "ratio");
            const auto cv = r->cv.find("ratio");
            char spread[16] = "";
            if (cv != r->cv.end()) std::snprintf(spread, sizeof spread, "%.1f%%", cv->second * 100);
            std::printf("| %s | %.0f | %s | %.0f | %.2f | %s | %s | %s | %.1f | %.0f |\n", row.what, counter(r, "a_ns"),
                        row.against, counter(r, "b_ns"), ratio, spread, row.goal, verdict(ratio, row.goal_max),
                        counter(r, "a_alloc_B"), counter(r, "a_failed") + counter(r, "b_failed"));
        }
    }
}

// The pieces of a plain send, each timed alone, against what the send costs
// above its floor.
void print_parts(const TableReporter &rep)
{
    static const std::pair<const char *, const char *> kParts[] = {
        {"BM_Part_MessageText", "message text: \"%s\" of 120 bytes (the library's formatter)"},
        {"BM_Part_HeaderTexts", "header identity and management texts"},
        {"BM_Part_Time", "record time"},
        {"BM_Part_FormatLookup", "format callback lookup (none for this id)"},
        {"BM_Part_SendCount", "send count: two atomic additions"},
        {"BM_Part_WriteLock", "FIFO write lock and unlock, uncontended"},
    };
    // The floor and the measured total both come from this pair, so without it there is nothing to
    // set the pieces against and the whole section is left out.
    const Result *pair = rep.find("BM_Pair_Plain_vs_Floor");
    if (!pair) return;
    std::printf("\n### Where a plain send's time goes (CPU ns, each piece alone)\n\n| piece | ns |\n|---|---:|\n");
    std::printf("| bare write(2) of the record (the floor) | %.0f |\n", counter(pair, "b_ns"));
    // The sum starts from the floor, as a send includes the write. With a floor of 400 ns and
    // pieces of 60 and 30 ns the sum row shows 490, to be compared with the measured a_ns below
    // it.
    double sum = counter(pair, "b_ns");
    for (const auto &[bench, what] : kParts) {
        const Result *r = rep.find(bench);
        // A piece that did not run is missing from the sum as well as from the rows, so after a
        // filtered run the sum covers only the pieces listed.
        if (!r) continue;
        std::printf("| %s | %.0f |\n", what, r->cpu_ns);
        sum += r->cpu_ns;
    }
    std::printf("| sum | %.0f |\n| zr_syslog measured | %.0f |\n", sum, counter(pair, "a_ns"));
}

void print_local_time(const TableReporter &rep)
{
    std::printf("\n### Local time of a record time (CPU ns per conversion)\n\n| threads | the library's conversion | "
                "localtime_r |\n|---:|---:|---:|\n");
    for (int t : {1, 8}) {
        // The library appends this suffix to the name of a benchmark registered with real time and
        // a thread count. The counts in the loop must be among the registered ones, or the row is
        // left out.
        const std::string suffix = "/real_time/threads:" + std::to_string(t);
        const Result *a = rep.find("BM_LocalTime_Library" + suffix);
        const Result *b = rep.find("BM_LocalTime_Libc" + suffix);
        if (a && b) std::printf("| %d | %.1f | %.1f |\n", t, a->cpu_ns, b->cpu_ns);
    }
}

void print_scaling(const TableReporter &rep)
{
    // The single-thread run stands for the whole group: without it no heading is printed either.
    if (!rep.find("BM_Threads_ZrSyslogPlain/real_time/threads:1")) return;
    std::printf("\n### Scaling: threads sending to the one process FIFO\n\n");
    std::printf("| threads | zr_syslog logs/s | CPU ns/log | bare write logs/s | CPU ns/log | bare write under a mutex "
                "logs/s | CPU ns/log | composition alone logs/s | CPU ns/log | waits |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    const Result *compose1 = nullptr;
    const Result *compose8 = nullptr;
    for (int t : {1, 2, 4, 8}) {
        const std::string suffix = "/real_time/threads:" + std::to_string(t);
        const Result *z = rep.find("BM_Threads_ZrSyslogPlain" + suffix);
        const Result *b = rep.find("BM_Threads_BareWrite" + suffix);
        const Result *l = rep.find("BM_Threads_BareWriteLocked" + suffix);
        const Result *c = rep.find("BM_Threads_ComposePlain" + suffix);
        // A row needs all four benchmarks at this thread count. The composition results are kept
        // only after this check, so the closing 8 to 1 comparison uses figures that also appear in
        // the table.
        if (!z || !b || !l || !c) continue;
        if (t == 1) compose1 = c;
        if (t == 8) compose8 = c;
        const double waits = counter(z, "waits") + counter(b, "waits") + counter(l, "waits") + counter(c, "waits");
        // The strings returned by rate() are temporaries that live until the end of the full
        // printf call, so their c_str() pointers may be used as arguments but not stored.
        std::printf("| %d | %s | %.0f | %s | %.0f | %s | %.0f | %s | %.0f | %.0f |\n", t, rate(z->items_per_s).c_str(),
                    z->cpu_ns, rate(b->items_per_s).c_str(), b->cpu_ns, rate(l->items_per_s).c_str(), l->cpu_ns,
                    rate(c->items_per_s).c_str(), c->cpu_ns, waits);
    }
    std::printf("\nThroughput of the bare write under a mutex against zr_syslog (goal <= 1.15):");
    for (int t : {1, 2, 4, 8}) {
        const std::string suffix = "/real_time/threads:" + std::to_string(t);
        const Result *z = rep.find("BM_Threads_ZrSyslogPlain" + suffix);
        const Result *l = rep.find("BM_Threads_BareWriteLocked" + suffix);
        // This loop needs just two of the four benchmarks, so it can report a thread count that
        // has no row above. The test for a positive rate keeps the division below defined.
        if (!z || !l || z->items_per_s <= 0) continue;
        // Above 1 means the bare write under a mutex carries more than zr_syslog. With 900k
        // against 800k logs/s the ratio is 1.125, which meets the goal of 1.15.
        const double ratio = l->items_per_s / z->items_per_s;
        std::printf(" %d: %.3f %s;", t, ratio, verdict(ratio, 1.15));
    }
    std::printf("\n");
    if (compose1 && compose8) {
        // A value near 1 means that composing a log costs a thread the same whether it runs alone
        // or beside seven others.
        const double ratio = compose8->cpu_ns / compose1->cpu_ns;
        std::printf("\nPer-thread cost of composition, 8 threads / 1 thread: %.2f (the two shared counter additions "
                    "of the counting contract).\n",
                    ratio);
    }
    std::printf("\nCPU ns/log: CPU time of the sending thread per log (time asleep on a lock is not in it). logs/s: all "
                "threads together, in real time. Composition alone: zr_syslog with a write hook that takes every "
                "record, so nothing is written. waits: sends per thread that found the FIFO full and were made again once the "
                "reader had made room (the wait is not timed).\n");
}

void print_memory(const std::vector<zr::bench::BurstResult> &bursts)
{
    std::printf("\n### Memory\n\n| sending process | peak RSS after init KiB | peak RSS after burst KiB | growth KiB "
                "| logs | alloc B/log | sends repeated after a full FIFO |\n|---|---:|---:|---:|---:|---:|---:|\n");
    for (const auto &b : bursts) {
        // A failed burst gets a row with its reason, and the rows of the other bursts are still
        // printed.
        if (!b.ok) {
            std::printf("| %d thread(s) | failed: %s | | | | | |\n", b.threads, b.note.c_str());
            continue;
        }
        // Growth is the difference of the two peaks: 4800 KiB after init and 5200 KiB after the
        // burst give 400. The bytes per log are guarded against a burst that counted no logs.
        std::printf("| %d thread(s), plain, session and threat logs in turn | %ld | %ld | %ld | %llu | %.3f | %llu |\n",
                    b.threads, b.rss_after_init_kib, b.rss_after_burst_kib, b.rss_after_burst_kib - b.rss_after_init_kib,
                    b.logs, b.logs ? static_cast<double>(b.alloc_bytes) / static_cast<double>(b.logs) : 0.0, b.failed);
    }
}

// logd's sustained rates, each against what the FIFO carries from the same sender.
void print_logd(const zr::bench::LogdRates &l)
{
    std::printf("\n### logd: sustained intake and delivery, one sender at full speed\n\n| measured | logs/s | against "
                "| logs/s | ratio | logs | waits | received |\n|---|---:|---|---:|---:|---:|---:|---:|\n");
    // The rates are held by reference into l, which outlives this table, so nothing is copied.
    const struct {
        const char *what;
        const zr::bench::LogdRate &r;
    } rows[] = {
        {"logd intake: read, framed and stored (no servers)", l.intake},
        {"logd delivery from the store, UDP to a loopback receiver", l.udp},
        {"logd delivery from the store, TCP (octet counting, acknowledged)", l.tcp},
    };
    const char *floor = "FIFO floor: the same sender, a reader that only reads";
    for (const auto &row : rows) {
        // Each ratio divides by the floor's rate, so a failed floor fails every row. The row's own
        // note is shown if the row failed, and the floor's note only when the row itself
        // succeeded.
        if (!row.r.ok || !l.floor.ok) {
            std::printf("| %s | failed: %s | %s | | | | | |\n", row.what,
                        (row.r.ok ? l.floor.note : row.r.note).c_str(), floor);
            continue;
        }
        std::printf("| %s | %s | %s | %s | %.2f | %llu | %llu | %llu |\n", row.what, rate(row.r.per_second()).c_str(),
                    floor, rate(l.floor.per_second()).c_str(), row.r.per_second() / l.floor.per_second(), row.r.logs,
                    row.r.waits, row.r.received);
    }
    std::printf("\nlogs/s in real time: intake from the first send until logd counts the last log; delivery from "
                "logd's start (on a store holding the logs, the server's cursor at its start) until it counts the "
                "last one sent; the floor from the first send until the reader has the last byte. waits: sends that "
                "found the FIFO full and were made again once there was room (the floor's sender waits too). "
                "received: messages the receiver got.\n");
}

// Runs after all measurements, but before remove_root, since it reads what set-up and the runs
// left in env().
void print_tables(const TableReporter &rep, const std::vector<zr::bench::BurstResult> &bursts,
                  const zr::bench::LogdRates &logd)
{
    const auto &e = zr::bench::env();
    utsname u{};
    uname(&u);
    std::printf("\n## Results\n\nMachine: %ld CPUs (nproc), %s, kernel %s %s. Log FIFO pipe buffer: %d bytes.\n",
                sysconf(_SC_NPROCESSORS_ONLN), cpu_model().c_str(), u.sysname, u.release, e.pipe_size);
    std::printf("\nPaired rows: both sides run in alternating batches in one thread; ns/log is CPU time of that thread, "
                "the ratio is of the two sums; medians of the repetitions, cv the ratio's coefficient of variation across "
                "them.\n");
    print_pairs(rep);
    print_parts(rep);
    print_local_time(rep);
    print_scaling(rep);
    print_memory(bursts);
    print_logd(logd);
    // The kernel's high-water mark for this process since its start, so it covers the benchmarks
    // and the library's own bookkeeping, not one loop. Child processes are not included.
    std::printf("\nBenchmark process peak RSS: %ld KiB.\n", zr::bench::peak_rss_kib());
    if (!e.dev_log) std::printf("\nglibc syslog(3) rows skipped: %s\n", e.dev_log_note.c_str());
    for (const auto &n : e.notes) std::printf("\nNote: %s\n", n.c_str());
}

// Matches by prefix so that a flag is found with its value attached: --benchmark_repetitions=3
// matches --benchmark_repetitions. The scan starts at 1 to pass over the program name.
bool has_flag(int argc, char **argv, const char *prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    // The binary also serves as its own child process, chosen by the first argument. Both tests
    // come before any set-up, so a child does not make a second mount namespace or private root
    // here.
    if (argc >= 2 && std::strcmp(argv[1], zr::bench::kBurstChildFlag) == 0) return zr::bench::burst_child(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], zr::bench::kLogdChildFlag) == 0) return zr::bench::logd_child(argc, argv);

    auto &e = zr::bench::env();
    zr::bench::prepare_dev_log(e);  // first: the mount namespace needs a single-threaded process
    zr::bench::prepare_root(e);
    // Must follow prepare_root, which sets ZR_SYSLOG_ROOT and creates the directory the FIFO lives
    // in, and must precede open_fifo, which ends the process if the FIFO cannot be opened.
    zr_syslog_init(10);  // an ordinary daemon: creates and opens the log FIFO
    // Starts the drain thread, a further reason for prepare_dev_log to come earlier.
    zr::bench::open_fifo(e);

    // Defaults that make ratios hold on a shared machine; any given flag wins.
    std::vector<std::string> args(argv, argv + argc);
    // Repetitions are what the medians and the cv column are computed from. With
    // --benchmark_repetitions=1 the tables fall back to the single run and the cv cells stay
    // empty.
    if (!has_flag(argc, argv, "--benchmark_repetitions")) args.emplace_back("--benchmark_repetitions=5");
    if (!has_flag(argc, argv, "--benchmark_enable_random_interleaving"))
        args.emplace_back("--benchmark_enable_random_interleaving=true");
    // Keeps single repetitions off the console. If the user turns this off, TableReporter receives
    // them too and relies on medians_ to keep the medians.
    if (!has_flag(argc, argv, "--benchmark_display_aggregates_only"))
        args.emplace_back("--benchmark_display_aggregates_only=true");
    std::vector<char *> cargs;
    // The pointers refer to the strings inside args, so they are taken only after the last
    // emplace_back: a growing vector moves its strings, which would leave earlier pointers
    // dangling.
    for (auto &a : args) cargs.push_back(a.data());
    int cargc = static_cast<int>(cargs.size());
    // Added after the count is taken, because argv ends with a null pointer that argc does not
    // include.
    cargs.push_back(nullptr);

    benchmark::Initialize(&cargc, cargs.data());
    // Initialize has removed the flags it knows and lowered cargc, so whatever remains after the
    // program name is unknown.
    if (benchmark::ReportUnrecognizedArguments(cargc, cargs.data())) {
        // The private root, the drain threads and any mounts exist by now, so this early exit has
        // to clean up just as the normal one does.
        zr::bench::remove_root(e);
        return 1;
    }
    TableReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    // The bursts come as fast as their threads can send: a reader that waits in
    // poll answers each at once.
    zr::bench::fifo_drain_mode(zr::bench::Drain::Mode::poll);
    std::vector<zr::bench::BurstResult> bursts;
    // The bursts run one after the other, so the single-thread and the 8-thread figures do not
    // disturb each other.
    for (int threads : {1, 8}) bursts.push_back(zr::bench::run_burst(threads, 100000));
    const zr::bench::LogdRates logd = zr::bench::run_logd_rates(kLogdLogs);
    print_tables(rep, bursts, logd);

    benchmark::Shutdown();
    // Last, because it stops the drains and deletes the directory with the FIFO that everything
    // above was using.
    zr::bench::remove_root(e);
    return 0;
}
