// The send path against its floor (a bare write of an equally long record to the
// same drained FIFO) and against what a user would pick instead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include "bench_env.hpp"
#include "zr_syslog.h"

namespace {

constexpr uint32_t kPlainLogId = 0x4304023a;  // a plain-text alarm id (no format callback)
const std::string kMessage(120, 'm');         // the plain 120-byte message

// The log FIFO with a reader that drains it for the whole run.
struct DrainedFifo {
    int reader = -1;
    int writer = -1;
    std::unique_ptr<zr::bench::Drain> drain;

    DrainedFifo()
    {
        const auto &path = zr::bench::env().fifo_path;
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        fcntl(reader, F_SETPIPE_SZ, 1 << 20);
        writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        drain = std::make_unique<zr::bench::Drain>(reader, false);
    }
};

DrainedFifo &fifo()
{
    static DrainedFifo f;
    return f;
}

// A prebuilt record as long as the one zr_syslog composes for kMessage.
struct PrebuiltRecord {
    zr_log_record_t rec{};
    uint32_t length = 0;
    PrebuiltRecord()
    {
        rec.hdr.magic = ZR_LOG_MAGIC;
        vsyslog_hdr_init(&rec.hdr, 0, kPlainLogId, 0);
        std::memcpy(rec.text, kMessage.data(), kMessage.size());
        rec.hdr.text_len = zr_log_text_terminate(rec.text, static_cast<uint32_t>(kMessage.size()));
        length = zr_log_record_len(rec.hdr.text_len);
    }
};

void report_alloc(benchmark::State &state, unsigned long long before)
{
    if (state.thread_index() != 0) return;
    state.counters["alloc_B/log"] =
        benchmark::Counter(static_cast<double>(zr::bench::allocated_bytes() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_Send_BareWrite(benchmark::State &state)
{
    static PrebuiltRecord pre;
    int fd = fifo().writer;
    long failed = 0;
    for (auto _ : state)
        if (write(fd, &pre.rec, pre.length) != static_cast<ssize_t>(pre.length)) ++failed;
    state.counters["failed"] = benchmark::Counter(static_cast<double>(failed), benchmark::Counter::kAvgThreads);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Send_BareWrite)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Send_BareWrite)->Unit(benchmark::kNanosecond)->UseRealTime()->ThreadRange(1, 8);

void BM_Send_SnprintfWrite(benchmark::State &state)
{
    static PrebuiltRecord pre;
    int fd = fifo().writer;
    for (auto _ : state) {
        std::snprintf(pre.rec.text, sizeof pre.rec.text, "%s\n", kMessage.c_str());
        benchmark::DoNotOptimize(write(fd, &pre.rec, pre.length));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Send_SnprintfWrite)->Unit(benchmark::kNanosecond);

void BM_Send_ZrSyslogPlain(benchmark::State &state)
{
    fifo();
    long failed = 0;
    auto before = zr::bench::allocated_bytes();
    for (auto _ : state)
        if (zr_syslog(kPlainLogId, "%s", kMessage.c_str()) < 0) ++failed;
    report_alloc(state, before);
    state.counters["failed"] = benchmark::Counter(static_cast<double>(failed), benchmark::Counter::kAvgThreads);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Send_ZrSyslogPlain)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Send_ZrSyslogPlain)->Unit(benchmark::kNanosecond)->UseRealTime()->ThreadRange(1, 8);

void BM_Send_GlibcSyslog(benchmark::State &state)
{
    if (!zr::bench::env().dev_log) {
        state.SkipWithError(zr::bench::env().dev_log_note.c_str());
        return;
    }
    openlog("zr_bench", LOG_NDELAY, LOG_LOCAL0);
    auto before = zr::bench::allocated_bytes();
    for (auto _ : state) syslog(LOG_INFO, "%s", kMessage.c_str());
    report_alloc(state, before);
    state.SetItemsProcessed(state.iterations());
    closelog();
}
BENCHMARK(BM_Send_GlibcSyslog)->Unit(benchmark::kNanosecond);

// spdlog's synchronous logger with a sink that writes each formatted line to the FIFO.
class FifoSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit FifoSink(int fd) : fd_(fd) {}

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override
    {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        benchmark::DoNotOptimize(write(fd_, line.data(), line.size()));
    }
    void flush_() override {}

private:
    int fd_;
};

void BM_Send_Spdlog(benchmark::State &state)
{
    static auto logger = [] {
        auto l = std::make_shared<spdlog::logger>("zr_bench", std::make_shared<FifoSink>(fifo().writer));
        l->set_pattern("<%l> %Y-%m-%d %H:%M:%S [%n] %v");
        return l;
    }();
    auto before = zr::bench::allocated_bytes();
    for (auto _ : state) logger->info("{}", kMessage);
    report_alloc(state, before);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Send_Spdlog)->Unit(benchmark::kNanosecond);

}  // namespace
