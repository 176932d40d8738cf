// Paired measurement: two ways of doing one job, run in alternating batches in
// the same thread, each batch timed in the thread's CPU time. Whatever the
// machine's neighbours do hits both sides alike, so their ratio holds where
// separate runs drift by tens of percent.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include "bench_env.hpp"

namespace zr::bench {

struct Side {
    double cpu_ns = 0;
    unsigned long long alloc_bytes = 0;
    long failed = 0;
};

inline double thread_cpu_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// One batch of `n` calls of f (a callable returning int, < 0 for a failure).
template <class F>
void run_batch(F &f, int n, Side &side)
{
    const unsigned long long alloc = allocated_bytes();
    const double t0 = thread_cpu_ns();
    for (int i = 0; i < n; ++i)
        if (f() < 0) ++side.failed;
    side.cpu_ns += thread_cpu_ns() - t0;
    side.alloc_bytes += allocated_bytes() - alloc;
}

// Each benchmark iteration runs one batch of each side, the order alternating.
// Every iteration starts with an empty log FIFO (waited for outside the timed
// batches), so no send finds it full: two batches of the largest record fit.
// `setup` runs before the batches, untimed too (a queue to fill or to empty).
// Counters: CPU ns per call of each side, their ratio, allocations and failures.
template <class Setup, class A, class B>
void paired_after(benchmark::State &state, Setup setup, A a, B b, int batch = 64)
{
    Side sa, sb;
    long pairs = 0;
    for (auto _ : state) {
        wait_fifo_empty();
        setup();
        if (pairs++ & 1) {
            run_batch(b, batch, sb);
            run_batch(a, batch, sa);
        } else {
            run_batch(a, batch, sa);
            run_batch(b, batch, sb);
        }
    }
    const double calls = static_cast<double>(pairs) * batch;
    state.counters["a_ns"] = sa.cpu_ns / calls;
    state.counters["b_ns"] = sb.cpu_ns / calls;
    state.counters["ratio"] = sb.cpu_ns > 0 ? sa.cpu_ns / sb.cpu_ns : 0;
    state.counters["a_alloc_B"] = static_cast<double>(sa.alloc_bytes) / calls;
    state.counters["a_failed"] = static_cast<double>(sa.failed);
    state.counters["b_failed"] = static_cast<double>(sb.failed);
}

template <class A, class B>
void paired(benchmark::State &state, A a, B b, int batch = 64)
{
    paired_after(state, [] {}, a, b, batch);
}

}  // namespace zr::bench
