// What a plain send is made of, each piece on its own in a tight loop of one
// thread: the table sets their sum against the measured cost above the floor.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <ctime>

#include "bench_logs.hpp"
#include "syslog/transport/composer.hpp"
#include "syslog/vocab/local_time_cache.hpp"

namespace {

// The message text: the library's formatter with "%s" and the 120-byte message.
void BM_Part_MessageText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zr::bench::format_message_text("%s", zr::bench::plain_message().c_str()));
}

// Header identity and the two management texts (ip_addr, admin_user).
void BM_Part_HeaderTexts(benchmark::State &state)
{
    zr_log_hdr_t hdr{};
    for (auto _ : state) {
        zr::stamp_identity(hdr, 0, zr::bench::kPlainLogId, 0);
        zr::stamp_management_texts(hdr);
        benchmark::DoNotOptimize(hdr);
    }
}

void BM_Part_Time(benchmark::State &state)
{
    int64_t t = 0;
    for (auto _ : state) {
        zr::stamp_record_time(&t);
        benchmark::DoNotOptimize(t);
    }
}

void BM_Part_FormatLookup(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(zr_syslog_loopup_log_format_cb(zr::bench::kPlainLogId));
}

// The send count: two atomic additions (total and the log type's entry).
void BM_Part_SendCount(benchmark::State &state)
{
    for (auto _ : state) benchmark::DoNotOptimize(zr_syslog_log_send_add(zr::bench::kPlainLogId));
}

// Taking and releasing the FIFO write lock, uncontended.
void BM_Part_WriteLock(benchmark::State &state)
{
    for (auto _ : state) {
        pthread_mutex_lock(&zr_syslog_write_fifo_lock);
        pthread_mutex_unlock(&zr_syslog_write_fifo_lock);
    }
}

// A record time to local time: the library's conversion and glibc's, from one
// thread and from eight at once (glibc takes a process-wide lock each time).
template <bool Library>
void BM_LocalTime(benchmark::State &state)
{
    time_t t = time(nullptr) - 3600;
    std::tm out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Library ? zr::local_time(t, &out) : localtime_r(&t, &out));
        t += 7;
    }
}
void BM_LocalTime_Library(benchmark::State &state) { BM_LocalTime<true>(state); }
void BM_LocalTime_Libc(benchmark::State &state) { BM_LocalTime<false>(state); }

BENCHMARK(BM_Part_MessageText);
BENCHMARK(BM_Part_HeaderTexts);
BENCHMARK(BM_Part_Time);
BENCHMARK(BM_Part_FormatLookup);
BENCHMARK(BM_Part_SendCount);
BENCHMARK(BM_Part_WriteLock);
BENCHMARK(BM_LocalTime_Library)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_LocalTime_Libc)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
