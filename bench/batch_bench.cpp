// The batch queue: an enqueue (format, one allocation, a copy; no system call)
// against one vsnprintf of the same message, and a flush per record against
// the bare write of the record it makes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>

#include "bench_env.hpp"
#include "bench_logs.hpp"
#include "paired.hpp"

namespace {

constexpr int kBatch = 64;  // one batch of enqueues fits the queue's 256 slots

int enqueue(const char *fmt, ...) ZR_PRINTF(1, 2);
int enqueue(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const int r = zr_vsyslog_async(0, zr::bench::kPlainLogId, fmt, ap);
    va_end(ap);
    return r;
}

int enqueue_plain() { return enqueue("%s", zr::bench::plain_message().c_str()); }

int vsnprintf_plain() { return zr::bench::format_text("%s", zr::bench::plain_message().c_str()) > 0 ? 0 : -1; }

uint64_t drops() { return zr_syslog_log_total_counter ? zr_syslog_log_total_counter->drop_count : 0; }

// Calls of a batch: each but the last does nothing, the last flushes the whole
// queue; a flush that dropped a record fails.
struct FlushAtEnd {
    int calls = 0;
    int operator()()
    {
        if (++calls < kBatch) return 0;
        calls = 0;
        const uint64_t before = drops();
        zr_syslog_async_flush();
        return drops() == before ? 0 : -1;
    }
};

// The record a flush of the plain message makes, written as it is.
struct BareWriteOfFlushed {
    zr::bench::SentRecord pre{};
    int fd = zr::bench::env().fifo_writer;
    BareWriteOfFlushed()
    {
        enqueue_plain();
        zr_syslog_async_flush();
        std::memcpy(&pre.rec, &log_send_buf, sizeof pre.rec);
        pre.length = zr_log_record_len(pre.rec.hdr.text_len);
    }
    int operator()() const { return write(fd, &pre.rec, pre.length) == static_cast<ssize_t>(pre.length) ? 0 : -1; }
};

void BM_Pair_AsyncEnqueue_vs_Vsnprintf(benchmark::State &state)
{
    zr::bench::paired_after(state, zr_syslog_async_flush, enqueue_plain, vsnprintf_plain, kBatch);
    zr_syslog_async_flush();
}

void BM_Pair_AsyncFlush_vs_Floor(benchmark::State &state)
{
    BareWriteOfFlushed floor;
    auto fill = [] {
        for (int i = 0; i < kBatch; ++i) enqueue_plain();
    };
    zr::bench::paired_after(state, fill, FlushAtEnd{}, floor, kBatch);
    zr_syslog_async_flush();
}

BENCHMARK(BM_Pair_AsyncEnqueue_vs_Vsnprintf);
BENCHMARK(BM_Pair_AsyncFlush_vs_Floor);

}  // namespace
