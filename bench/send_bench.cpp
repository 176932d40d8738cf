// The send path against its floor (a bare write of the same record to the same
// drained FIFO) and against what a daemon author would pick instead.
#include <benchmark/benchmark.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include "bench_env.hpp"
#include "bench_logs.hpp"

namespace {

using zr::bench::SentRecord;

// The records zr_syslog composes for each log, taken once from a real send, so
// the floor writes exactly as many bytes to the same FIFO.
const SentRecord &record_of(int (*send)())
{
    static std::mutex m;
    static SentRecord plain{}, session{}, threat{};
    SentRecord &r = send == zr::bench::send_plain ? plain : send == zr::bench::send_session ? session : threat;
    std::lock_guard<std::mutex> lock(m);
    if (r.length == 0) zr::bench::capture(send, r);
    return r;
}

// Allocation and failure counters of a send loop (thread 0 reports the process's
// allocations during the run, per log of that thread).
struct LoopCounters {
    unsigned long long alloc_before = zr::bench::allocated_bytes();
    long failed = 0;

    void report(benchmark::State &state) const
    {
        state.SetItemsProcessed(state.iterations());
        state.counters["failed"] = benchmark::Counter(static_cast<double>(failed), benchmark::Counter::kAvgThreads);
        if (state.thread_index() != 0) return;
        const double bytes = static_cast<double>(zr::bench::allocated_bytes() - alloc_before);
        state.counters["alloc_B/log"] = bytes / static_cast<double>(state.iterations() * state.threads());
    }
};

void bare_write(benchmark::State &state, int (*send)())
{
    const SentRecord &pre = record_of(send);
    const int fd = zr::bench::env().fifo_writer;
    LoopCounters c;
    for (auto _ : state)
        if (write(fd, &pre.rec, pre.length) != static_cast<ssize_t>(pre.length)) ++c.failed;
    c.report(state);
    state.counters["bytes/log"] = pre.length;
}

void zr_send(benchmark::State &state, int (*send)())
{
    record_of(send);
    LoopCounters c;
    for (auto _ : state)
        if (send() < 0) ++c.failed;
    c.report(state);
}

void BM_Send_BareWrite(benchmark::State &state) { bare_write(state, zr::bench::send_plain); }
void BM_Send_BareWriteSession(benchmark::State &state) { bare_write(state, zr::bench::send_session); }
void BM_Send_BareWriteThreat(benchmark::State &state) { bare_write(state, zr::bench::send_threat); }
void BM_Send_ZrSyslogPlain(benchmark::State &state) { zr_send(state, zr::bench::send_plain); }
void BM_Send_ZrSyslogSession(benchmark::State &state) { zr_send(state, zr::bench::send_session); }
void BM_Send_ZrSyslogThreat(benchmark::State &state) { zr_send(state, zr::bench::send_threat); }

BENCHMARK(BM_Send_BareWrite);
BENCHMARK(BM_Send_ZrSyslogPlain);
BENCHMARK(BM_Send_BareWriteSession);
BENCHMARK(BM_Send_ZrSyslogSession);
BENCHMARK(BM_Send_BareWriteThreat);
BENCHMARK(BM_Send_ZrSyslogThreat);

// Formatting the message into the record, then the bare write.
void BM_Send_SnprintfWrite(benchmark::State &state)
{
    static SentRecord pre = record_of(zr::bench::send_plain);
    const int fd = zr::bench::env().fifo_writer;
    LoopCounters c;
    for (auto _ : state) {
        std::snprintf(pre.rec.text, sizeof pre.rec.text, "%s\n", zr::bench::plain_message().c_str());
        if (write(fd, &pre.rec, pre.length) != static_cast<ssize_t>(pre.length)) ++c.failed;
    }
    c.report(state);
}
BENCHMARK(BM_Send_SnprintfWrite);

// glibc syslog(3) to the benchmark's own /dev/log, and its bare floor: a
// datagram of the same size on the same socket.
void BM_Send_GlibcSyslog(benchmark::State &state)
{
    if (!zr::bench::env().dev_log) {
        state.SkipWithError(zr::bench::env().dev_log_note.c_str());
        return;
    }
    openlog("zr_bench", LOG_NDELAY | LOG_PID, LOG_LOCAL0);
    LoopCounters c;
    for (auto _ : state) syslog(LOG_INFO, "%s", zr::bench::plain_message().c_str());
    c.report(state);
    closelog();
}
BENCHMARK(BM_Send_GlibcSyslog);

// spdlog's synchronous logger with a sink that writes each formatted line to the FIFO.
class FifoSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit FifoSink(int fd) : fd_(fd) {}
    long failed = 0;

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override
    {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        if (write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ++failed;
    }
    void flush_() override {}

private:
    int fd_;
};

void BM_Send_Spdlog(benchmark::State &state)
{
    static auto sink = std::make_shared<FifoSink>(zr::bench::env().fifo_writer);
    static auto logger = [] {
        auto l = std::make_shared<spdlog::logger>("zr_bench", sink);
        l->set_pattern("<%l> %Y-%m-%d %H:%M:%S [%n] %v");
        return l;
    }();
    LoopCounters c;
    const long failed_before = sink->failed;
    for (auto _ : state) logger->info("{}", zr::bench::plain_message());
    c.failed = sink->failed - failed_before;
    c.report(state);
}
BENCHMARK(BM_Send_Spdlog);

// Scaling: every thread sends to the one process FIFO. Per-thread real time and
// total logs per second; the bare write shows what the FIFO itself costs.
BENCHMARK(BM_Send_BareWrite)->UseRealTime()->ThreadRange(1, 8);
BENCHMARK(BM_Send_ZrSyslogPlain)->UseRealTime()->ThreadRange(1, 8);

// Composition alone under threads: a write hook takes every record, so no FIFO
// write is made and only the library's own cost is left.
int take_record(const void *, uint32_t length) { return static_cast<int>(length); }
void install_hook(const benchmark::State &) { log_write_func_set(take_record); }
void remove_hook(const benchmark::State &) { log_write_func_set(nullptr); }

void BM_Compose_Plain(benchmark::State &state) { zr_send(state, zr::bench::send_plain); }
BENCHMARK(BM_Compose_Plain)->Setup(install_hook)->Teardown(remove_hook)->UseRealTime()->ThreadRange(1, 8);

}  // namespace
