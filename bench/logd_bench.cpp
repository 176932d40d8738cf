/*
 * Measures rates by starting this binary again as a child and reading one text line per rate from
 * its standard output. run_logd_rates launches the children and takes medians, logd_child picks
 * the mode in the child, and print_rate and parse are the two ends of the line format. In logd
 * mode the order matters: intake fills the store under a private root, then the UDP and TCP
 * deliveries replay that store, each with a newly started daemon. A rate stays not ok until its
 * line has been parsed and says ok=1.
 */
#include "logd_bench.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench_logs.hpp"
#include "logd/counters.hpp"
#include "logd/ipc_protocol.hpp"
#include "logd/store.hpp"

namespace zr::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPipeSize = 1 << 20;  // logd's default pipe_size, for the floor's FIFO too
// Odd, so the median is a real run: index 3 / 2 = 1 of the sorted three.
constexpr int kRepeats = 3;

double seconds_since(Clock::time_point t0, Clock::time_point t1)
{
    return std::chrono::duration<double>(t1 - t0).count();
}

// Returns an empty string when no directory could be made. The environment variable is set in this
// process, so it also reaches the logd that Logd::start forks; call this before zr_syslog_init and
// before starting logd.
std::string make_root()
{
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/zr_logd_bench.XXXXXX";
    if (!mkdtemp(pattern)) return "";
    for (const char *dir : {"/etc", "/flash/log", "/run/ipc"}) std::filesystem::create_directories(std::string(pattern) + dir);
    setenv("ZR_SYSLOG_ROOT", pattern, 1);
    return pattern;
}

// logs plain logs from this thread as fast as they go; a send that finds the
// FIFO full waits until it can take a record and is made again.
unsigned long long send_all(unsigned long long logs, unsigned long long *bytes, unsigned long long *waits)
{
    // A log counts once it has gone out, while waits counts failed attempts, so one log can add
    // several. bytes sums the positive results of send_plain, which floor_child compares with what
    // its reader got.
    for (unsigned long long i = 0; i < logs; i++) {
        int r;
        while ((r = send_plain()) < 0) {
            ++*waits;
            pollfd p{log_fifo, POLLOUT, 0};
            // The result is ignored: after room appears or a second passes, the send itself
            // decides whether to wait again.
            poll(&p, 1, 1000);
        }
        *bytes += static_cast<unsigned long long>(r);
    }
    return logs;
}

// parse reads this exact field order and needs all six values, so the two formats must change
// together.
void print_rate(const char *phase, const LogdRate &r)
{
    std::printf("%s ok=%d logs=%llu seconds=%.6f waits=%llu received=%llu\n", phase, r.ok ? 1 : 0, r.logs, r.seconds,
                r.waits, r.received);
}

// ---- the floor: a reader that only reads ----

int floor_child(unsigned long long logs)
{
    LogdRate out;
    const std::string root = make_root();
    const std::string fifo = root + "/etc/logfifo";
    if (root.empty() || mkfifo(fifo.c_str(), 0600) != 0) return 1;
    // Without O_NONBLOCK this open would wait for a writer, and the writer is this same process
    // further down.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fcntl(reader, F_SETPIPE_SZ, kPipeSize);
    zr_syslog_init(25);
    // The total is unknown until the last send, so the largest value keeps the drain reading until
    // the real byte count is stored.
    std::atomic<unsigned long long> expected{ULLONG_MAX};
    Clock::time_point last_read{};
    std::thread drain([&] {
        std::vector<char> buf(kPipeSize);
        unsigned long long got = 0;
        while (got < expected.load()) {
            pollfd p{reader, POLLIN, 0};
            // The timeout makes the loop look at expected again. If the last byte was read before
            // the total was stored, no more data comes to wake it.
            if (poll(&p, 1, 100) <= 0) continue;
            ssize_t n = read(reader, buf.data(), buf.size());
            if (n > 0) {
                got += static_cast<unsigned long long>(n);
                last_read = Clock::now();
            }
        }
    });
    unsigned long long bytes = 0;
    const Clock::time_point t0 = Clock::now();
    out.logs = send_all(logs, &bytes, &out.waits);
    expected = bytes;
    drain.join();
    // Uses the time of the last read, not of the join, so up to 100 ms of idle polling at the end
    // stays out of the rate. last_read is a plain variable and may be read here only because the
    // thread has been joined.
    out.seconds = seconds_since(t0, last_read);
    out.received = logs;
    out.ok = true;
    print_rate("floor", out);
    std::filesystem::remove_all(root);
    return 0;
}

// ---- logd ----

class Logd {
public:
    Logd(const std::string &root, const std::string &config) : root_(root)
    {
        // The temporary stream closes at the end of this statement, so the whole configuration is
        // on disk before start() can run.
        std::ofstream(root + "/etc/logd.toml") << config;
    }
    ~Logd() { stop(); }

    // Returns true once logd has written something to the ready pipe, and false on a failed fork,
    // an early exit or 30 seconds of silence. After a false return, stop() still ends a child that
    // was forked.
    bool start()
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return false;
        const std::string config = root_ + "/etc/logd.toml", log = root_ + "/logd.out";
        pid_ = fork();
        if (pid_ == 0) {
            // Takes logd down with the benchmark if that dies without reaching stop().
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            // The copies made by dup2 do not carry close-on-exec, so descriptors 1, 2 and 3 stay
            // open in logd while the originals close at the exec.
            if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 || dup2(ready[1], 3) < 0) _exit(127);
            execl(LOGD_BINARY, "logd", "--config", config.c_str(), "--ready-fd", "3", static_cast<char *>(nullptr));
            _exit(127);
        }
        // With the parent's write end closed, a logd that exits early leaves the pipe at end of
        // file: poll wakes at once and read returns 0, which counts as not ready.
        close(ready[1]);
        char buf[8];
        pollfd p{ready[0], POLLIN, 0};
        const bool ok = pid_ > 0 && poll(&p, 1, 30000) == 1 && read(ready[0], buf, sizeof buf) > 0;
        close(ready[0]);
        return ok;
    }
    void stop()
    {
        // Makes a second call harmless, as when delivery() stops logd before the destructor does.
        // It also keeps kill from getting 0 or -1, which address whole groups of processes.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Waits for the exit, so the next logd on the same root never overlaps this one.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Asks for the counter every millisecond until it reaches value (false after a minute).
    bool wait_counter(const char *name, int64_t value, Clock::time_point *when) const
    {
        const Clock::time_point give_up = Clock::now() + std::chrono::minutes(1);
        // One buffer shared by all calls, so only one thread may wait at a time.
        static char reply[ZR_IPC_MAX_MESSAGE];
        while (Clock::now() < give_up) {
            uint32_t len = sizeof reply;
            int status = -1;
            char req = 0;
            // A failed request, a non-zero status and a counter not in the reply all mean "not
            // yet" and are tried again. The time noted is when the reply was seen, so it trails
            // the event by roughly the pause plus one round trip.
            if (ipcmsg_send_and_recv(mktipcid(0, 0, logd::kLogDaemonService), 0, static_cast<int>(logd::kStatsMsg), &req,
                                     1, &status, reply, &len, 5000) == 0 &&
                status == 0 && logd::counter_value(std::string(reply, len), name).value_or(-1) >= value) {
                *when = Clock::now();
                return true;
            }
            usleep(1000);
        }
        return false;
    }

private:
    std::string root_;
    pid_t pid_ = -1;
};

// A loopback receiver on its own thread: datagrams, or octet-counted messages on
// TCP connections, counted.
class Receiver {
public:
    // The port is left at 0 for the kernel to choose and read back with getsockname. The thread
    // starts last, when the socket is bound and, for TCP, listening.
    explicit Receiver(bool tcp) : tcp_(tcp)
    {
        fd_ = socket(AF_INET, (tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = 64 << 20;
        // Asks for 64 MiB to hold bursts of datagrams. The forced form needs a privilege; the
        // plain one is the fallback and is capped by the system limit.
        if (!tcp && setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        if (tcp) listen(fd_, 4);
        thread_ = std::thread([this] { run(); });
    }
    ~Receiver()
    {
        // The thread notices the flag within one 100 ms poll when idle. The socket is closed after
        // the join, since run() still uses it until then.
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    uint16_t port() const { return port_; }
    unsigned long long messages() const { return messages_.load(); }

private:
    void run()
    {
        std::vector<char> buf(1 << 16);
        int conn = -1;
        unsigned long long want = 0;  // TCP: bytes of the current message still to come; 0: reading its length
        unsigned long long length = 0;
        while (!stop_) {
            // Handles one connection at a time: the listening socket is polled only while no
            // connection is open.
            pollfd p{conn >= 0 ? conn : fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            // One wakeup empties the socket's queue, until recv would block and returns -1. An
            // empty datagram returns 0 and is counted too.
            if (!tcp_) {
                while (recv(fd_, buf.data(), buf.size(), MSG_DONTWAIT) >= 0) messages_++;
                continue;
            }
            if (conn < 0) {
                conn = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                continue;
            }
            ssize_t n = recv(conn, buf.data(), buf.size(), 0);
            if (n <= 0) {
                close(conn);
                conn = -1;
                continue;
            }
            // want and length outlive each recv, so a message may be split anywhere. For "12 "
            // followed by 4 bytes, length goes 1, 12, then want is 12 and drops to 8; the next
            // recv takes the other 8 and counts the message.
            for (ssize_t i = 0; i < n;) {
                if (want == 0) {
                    if (buf[i] == ' ') {
                        want = length;
                        length = 0;
                        // A message of length 0 has no bytes to wait for, so it is counted at its
                        // space.
                        if (want == 0) messages_++;
                    } else {
                        length = length * 10 + static_cast<unsigned long long>(buf[i] - '0');
                    }
                    i++;
                } else {
                    const auto take = std::min<unsigned long long>(want, static_cast<unsigned long long>(n - i));
                    want -= take;
                    i += static_cast<ssize_t>(take);
                    if (want == 0) messages_++;
                }
            }
        }
        if (conn >= 0) close(conn);
    }

    bool tcp_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned long long> messages_{0};
    std::thread thread_;
};

constexpr const char *kIpc = "[ipc]\nfile_service_dir = \"\"\n";

// The stored logs sent again to one server from the start of the store.
LogdRate delivery(const std::string &root, bool tcp, unsigned long long logs)
{
    LogdRate out;
    const char *name = tcp ? "tcp" : "udp";
    {
        // The inner scope lets go of the store before logd is started on the same root.
        std::string error;
        auto store = logd::Store::open(root + "/var/lib/logd/logd.db", false, &error);
        if (!store || !store->set_cursor(name, 0, true)) {
            out.note = "store: " + error;
            return out;
        }
    }
    // Declared before logd because the configuration needs its port, and so destroyed after it:
    // the receiver outlives the sender.
    Receiver receiver(tcp);
    Logd logd(root, std::string(kIpc) + "[delivery]\nreconnect_min_ms = 5\n[[server]]\nname = \"" + name +
                        "\"\nport = " + std::to_string(receiver.port()) + (tcp ? "\ntransport = \"tcp\"\n" : "\n"));
    // Taken before start(), since logd may already be sending by the time it reports ready.
    const Clock::time_point t0 = Clock::now();
    Clock::time_point t1;
    if (!logd.start()) {
        out.note = "logd did not start";
        return out;
    }
    const std::string sent = std::string("server.") + name + ".sent";
    if (!logd.wait_counter(sent.c_str(), static_cast<int64_t>(logs), &t1)) {
        out.note = "not all sent within a minute";
        return out;
    }
    logd.stop();
    out.logs = logs;
    out.seconds = seconds_since(t0, t1);
    // For information only: ok and the rate rest on logd's own sent counter, so datagrams lost on
    // the way do not fail the run.
    out.received = receiver.messages();
    out.ok = true;
    return out;
}

int logd_rates_child(unsigned long long logs)
{
    const std::string root = make_root();
    if (root.empty()) return 1;
    LogdRate intake;
    {
        Logd logd(root, std::string("server = []\n") + kIpc);
        if (!logd.start()) {
            std::printf("intake ok=0 note=logd did not start\n");
            return 1;
        }
        // Follows start() because this mode, unlike floor_child, does not create the FIFO itself.
        zr_syslog_init(25);
        unsigned long long bytes = 0;
        Clock::time_point t1;
        const Clock::time_point t0 = Clock::now();
        intake.logs = send_all(logs, &bytes, &intake.waits);
        intake.ok = logd.wait_counter("received", static_cast<int64_t>(logs), &t1);
        intake.seconds = seconds_since(t0, t1);
        intake.received = logs;
    }
    // By now the scope above has stopped the intake logd, leaving its store to the deliveries. The
    // lines must come out in the order run_logd_rates lists them: intake, udp, tcp.
    print_rate("intake", intake);
    print_rate("udp", delivery(root, false, logs));
    print_rate("tcp", delivery(root, true, logs));
    std::filesystem::remove_all(root);
    return 0;
}

// False means the line was not the expected one, though some fields may already be filled; ok is
// then untouched. A well-formed line with ok=0 returns true and gets a general note, as the
// child's own note is not in the format.
bool parse(const char *line, const char *phase, LogdRate &r)
{
    char name[16];
    int ok = 0;
    if (std::sscanf(line, "%15s ok=%d logs=%llu seconds=%lf waits=%llu received=%llu", name, &ok, &r.logs, &r.seconds,
                    &r.waits, &r.received) != 6 ||
        std::strcmp(name, phase) != 0)
        return false;
    r.ok = ok == 1;
    if (!r.ok) r.note = "the child reported a failure";
    return true;
}

}  // namespace

// The result becomes the exit status, 2 for bad arguments. run_logd_rates does not look at it and
// judges by the printed lines.
int logd_child(int argc, char **argv)
{
    if (argc < 4) return 2;
    const unsigned long long logs = std::strtoull(argv[3], nullptr, 10);
    if (std::strcmp(argv[2], "floor") == 0) return floor_child(logs);
    if (std::strcmp(argv[2], "logd") == 0) return logd_rates_child(logs);
    return 2;
}

LogdRates run_logd_rates(unsigned long long logs)
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Every rate in the empty result has ok false.
    if (n <= 0) return {};
    exe[n] = '\0';
    // Each rate is the median of kRepeats runs (a one-off run moves by tens of percent here).
    std::vector<LogdRates> runs(kRepeats);
    // The phase table is built anew for each run because its pointers lead into that run's
    // element.
    for (LogdRates &out : runs) {
        struct Phase {
            const char *mode;
            std::vector<std::pair<const char *, LogdRate *>> lines;
        } phases[] = {{"floor", {{"floor", &out.floor}}},
                      {"logd", {{"intake", &out.intake}, {"udp", &out.udp}, {"tcp", &out.tcp}}}};
        for (const Phase &ph : phases) {
            const std::string cmd =
                std::string("'") + exe + "' " + kLogdChildFlag + " " + ph.mode + " " + std::to_string(logs);
            FILE *p = popen(cmd.c_str(), "r");
            if (!p) continue;
            // fgets at end of file leaves the buffer as it was. If the child stops after "intake
            // ok=0 ...", the udp and tcp notes quote that same line.
            char line[512] = "";
            for (const auto &[name, rate] : ph.lines)
                if (!std::fgets(line, sizeof line, p) || !parse(line, name, *rate))
                    rate->note = std::string("child answered \"") + line + "\"";
            // Waits for the child to finish, so two measurements never run at once.
            pclose(p);
        }
    }
    // Each rate is ranked on its own, so the four results may come from different runs.
    auto median = [&](LogdRate LogdRates::*which) {
        std::vector<LogdRate> got;
        for (const LogdRates &r : runs) got.push_back(r.*which);
        // With one failure and rates of 90 and 110 the order is failed, 90, 110 and the result is
        // 90; with two failures the middle one is a failure.
        std::sort(got.begin(), got.end(),
                  [](const LogdRate &a, const LogdRate &b) { return a.ok != b.ok ? !a.ok : a.per_second() < b.per_second(); });
        return got[got.size() / 2];  // a failed run sorts first; a majority of failures shows
    };
    return {median(&LogdRates::floor), median(&LogdRates::intake), median(&LogdRates::udp), median(&LogdRates::tcp)};
}

}  // namespace zr::bench
