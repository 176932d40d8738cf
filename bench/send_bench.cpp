// The send path against its floor (a bare write of the same record to the same
// drained FIFO) and against what a daemon author would pick instead; then the
// same with several sending threads.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include "bench_env.hpp"
#include "bench_logs.hpp"
#include "floors.hpp"
#include "paired.hpp"

namespace {

using zr::bench::BareWrite;
using zr::bench::paired;
using zr::bench::record_of;
using zr::bench::SentRecord;

// ---- the contenders, each a callable returning < 0 on a failed send ----

// Formatting the message into the record, then the bare write.
struct SnprintfWrite {
    SentRecord pre = record_of(zr::bench::send_plain);
    int fd = zr::bench::env().fifo_writer;
    int operator()()
    {
        std::snprintf(pre.rec.text, sizeof pre.rec.text, "%s\n", zr::bench::plain_message().c_str());
        return write(fd, &pre.rec, pre.length) == static_cast<ssize_t>(pre.length) ? 0 : -1;
    }
};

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

struct Spdlog {
    std::shared_ptr<FifoSink> sink = std::make_shared<FifoSink>(zr::bench::env().fifo_writer);
    std::shared_ptr<spdlog::logger> logger = [this] {
        auto l = std::make_shared<spdlog::logger>("zr_bench", sink);
        l->set_pattern("<%l> %Y-%m-%d %H:%M:%S [%n] %v");
        return l;
    }();
    int operator()()
    {
        const long before = sink->failed;
        logger->info("{}", zr::bench::plain_message());
        return sink->failed == before ? 0 : -1;
    }
};

// glibc syslog(3) to the benchmark's own /dev/log.
struct GlibcSyslog {
    GlibcSyslog() { openlog("zr_bench", LOG_NDELAY | LOG_PID, LOG_LOCAL0); }
    ~GlibcSyslog() { closelog(); }
    int operator()() const
    {
        syslog(LOG_INFO, "%s", zr::bench::plain_message().c_str());
        return 0;
    }
};

// What glibc syslog(3) puts on /dev/log for the plain message ("<134>" + time +
// " zr_bench[pid]: " + message, about 160 bytes), sent on a connected socket.
struct BareDatagram {
    int fd = -1;
    char line[160];
    BareDatagram()
    {
        std::memset(line, 'm', sizeof line);
        fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, "/dev/log");
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~BareDatagram()
    {
        if (fd >= 0) close(fd);
    }
    int operator()() const { return send(fd, line, sizeof line, MSG_NOSIGNAL) == sizeof line ? 0 : -1; }
};

bool need_dev_log(benchmark::State &state)
{
    if (zr::bench::env().dev_log) return true;
    state.SkipWithError(zr::bench::env().dev_log_note.c_str());
    return false;
}

// ---- one thread: paired runs ----

void BM_Pair_Plain_vs_Floor(benchmark::State &state)
{
    paired(state, zr::bench::send_plain, BareWrite(zr::bench::send_plain));
}
void BM_Pair_Session_vs_Floor(benchmark::State &state)
{
    paired(state, zr::bench::send_session, BareWrite(zr::bench::send_session));
}
void BM_Pair_Threat_vs_Floor(benchmark::State &state)
{
    paired(state, zr::bench::send_threat, BareWrite(zr::bench::send_threat));
}
void BM_Pair_Plain_vs_SnprintfWrite(benchmark::State &state)
{
    paired(state, zr::bench::send_plain, SnprintfWrite());
}
void BM_Pair_SnprintfWrite_vs_Floor(benchmark::State &state)
{
    paired(state, SnprintfWrite(), BareWrite(zr::bench::send_plain));
}
void BM_Pair_Spdlog_vs_Floor(benchmark::State &state) { paired(state, Spdlog(), BareWrite(zr::bench::send_plain)); }
void BM_Pair_Plain_vs_Spdlog(benchmark::State &state) { paired(state, zr::bench::send_plain, Spdlog()); }
void BM_Pair_Plain_vs_Glibc(benchmark::State &state)
{
    if (need_dev_log(state)) paired(state, zr::bench::send_plain, GlibcSyslog());
}
void BM_Pair_Glibc_vs_Datagram(benchmark::State &state)
{
    if (need_dev_log(state)) paired(state, GlibcSyslog(), BareDatagram());
}

// With the FIFO's reader waiting in poll (as the log daemon does when it has caught
// up), as against glibc, whose /dev/log reader can only wait that way.
void poll_drain(const benchmark::State &) { zr::bench::fifo_drain_mode(zr::bench::Drain::Mode::poll); }
void timed_drain(const benchmark::State &) { zr::bench::fifo_drain_mode(zr::bench::Drain::Mode::timed); }
void BM_Pair_Plain_vs_Floor_PollReader(benchmark::State &state) { BM_Pair_Plain_vs_Floor(state); }

BENCHMARK(BM_Pair_Plain_vs_Floor);
BENCHMARK(BM_Pair_Plain_vs_Floor_PollReader)->Setup(poll_drain)->Teardown(timed_drain);
BENCHMARK(BM_Pair_Plain_vs_SnprintfWrite);
BENCHMARK(BM_Pair_Session_vs_Floor);
BENCHMARK(BM_Pair_Threat_vs_Floor);
BENCHMARK(BM_Pair_SnprintfWrite_vs_Floor);
BENCHMARK(BM_Pair_Spdlog_vs_Floor);
BENCHMARK(BM_Pair_Plain_vs_Spdlog);
BENCHMARK(BM_Pair_Plain_vs_Glibc)->Setup(poll_drain)->Teardown(timed_drain);
BENCHMARK(BM_Pair_Glibc_vs_Datagram);

// ---- scaling: every thread sends to the one process FIFO ----
//
// A send that finds the FIFO full (its reader was descheduled on a busy machine)
// waits, outside the timing, until the reader has made room, and is made again:
// every timed log is a log delivered. The waits are counted.

template <class Send>
void send_loop(benchmark::State &state, Send send)
{
    long waits = 0;
    const zr::bench::Env &e = zr::bench::env();
    for (auto _ : state) {
        while (send() < 0) {
            ++waits;
            state.PauseTiming();
            zr::bench::wait_fifo_below(e.fifo_reader, e.pipe_size / 2);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["waits"] = benchmark::Counter(static_cast<double>(waits), benchmark::Counter::kAvgThreads);
}

void BM_Threads_BareWrite(benchmark::State &state) { send_loop(state, BareWrite(zr::bench::send_plain)); }

// The bare write under one process mutex, as the library makes every record write.
void BM_Threads_BareWriteLocked(benchmark::State &state)
{
    static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    const BareWrite w(zr::bench::send_plain);
    send_loop(state, [&w] {
        pthread_mutex_lock(&lock);
        const int r = w();
        pthread_mutex_unlock(&lock);
        return r;
    });
}

void BM_Threads_ZrSyslogPlain(benchmark::State &state)
{
    record_of(zr::bench::send_plain);
    send_loop(state, zr::bench::send_plain);
}

// Composition alone: a write hook takes every record, so no FIFO write is made
// and only the library's own cost is left.
void BM_Threads_ComposePlain(benchmark::State &state) { send_loop(state, zr::bench::send_plain); }

BENCHMARK(BM_Threads_BareWrite)->UseRealTime()->ThreadRange(1, 8);
BENCHMARK(BM_Threads_BareWriteLocked)->UseRealTime()->ThreadRange(1, 8);
BENCHMARK(BM_Threads_ZrSyslogPlain)->UseRealTime()->ThreadRange(1, 8);
BENCHMARK(BM_Threads_ComposePlain)
    ->Setup(zr::bench::install_take_hook)
    ->Teardown(zr::bench::remove_take_hook)
    ->UseRealTime()
    ->ThreadRange(1, 8);

}  // namespace

