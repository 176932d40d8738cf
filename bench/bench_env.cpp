#include "bench_env.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<unsigned long long> g_allocs{0};
std::atomic<unsigned long long> g_alloc_bytes{0};

inline void count(size_t n)
{
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    g_alloc_bytes.fetch_add(n, std::memory_order_relaxed);
}
}  // namespace

// Every heap allocation of the process is counted, so a benchmark can report
// the bytes its loop allocated per iteration.
extern "C" void *malloc(size_t n)
{
    count(n);
    return __libc_malloc(n);
}
extern "C" void *calloc(size_t n, size_t m)
{
    count(n * m);
    return __libc_calloc(n, m);
}
extern "C" void *realloc(void *p, size_t n)
{
    count(n);
    return __libc_realloc(p, n);
}
extern "C" void *memalign(size_t align, size_t n)
{
    count(n);
    return __libc_memalign(align, n);
}
extern "C" void *aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
extern "C" int posix_memalign(void **out, size_t align, size_t n)
{
    void *p = memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
extern "C" void free(void *p) { __libc_free(p); }

namespace zr::bench {

unsigned long long allocations() { return g_allocs.load(std::memory_order_relaxed); }
unsigned long long allocated_bytes() { return g_alloc_bytes.load(std::memory_order_relaxed); }

long peak_rss_kib()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

Env &env()
{
    static Env e;
    return e;
}

Drain::Drain(int fd, bool datagram, Mode mode)
    : fd_(fd), datagram_(datagram), mode_(mode), thread_([this] { run(); })
{
}

Drain::~Drain()
{
    stop_.store(true);
    thread_.join();
}

void Drain::run()
{
    // A FIFO is emptied by splicing its pages to /dev/null (no copy to user space);
    // datagrams are received.
    const int sink = datagram_ ? -1 : open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<char> buf(datagram_ || sink < 0 ? 1 << 20 : 0);
    const auto take = [&]() -> ssize_t {
        if (datagram_) return recv(fd_, buf.data(), buf.size(), MSG_DONTWAIT);
        if (sink >= 0) return splice(fd_, nullptr, sink, nullptr, 1 << 20, SPLICE_F_NONBLOCK | SPLICE_F_MOVE);
        return read(fd_, buf.data(), buf.size());
    };
    while (!stop_.load(std::memory_order_relaxed)) {
        if (mode_.load(std::memory_order_relaxed) == Mode::timed) {
            usleep(kTimedPauseUs);
        } else {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
        }
        for (ssize_t n; (n = take()) > 0;) bytes_.fetch_add(static_cast<unsigned long long>(n), std::memory_order_relaxed);
    }
    if (sink >= 0) close(sink);
}

void prepare_root(Env &e)
{
    if (const char *given = std::getenv("ZR_SYSLOG_ROOT"); given && *given && std::getenv("ZR_BENCH_CHILD")) {
        e.root = given;
    } else {
        char pattern[] = "/tmp/zr_bench_root.XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        e.root = pattern;
        for (const char *dir : {"/etc", "/flash/log", "/run/ipc"}) std::filesystem::create_directories(e.root + dir);
        setenv("ZR_SYSLOG_ROOT", e.root.c_str(), 1);
    }
    e.fifo_path = e.root + "/etc/logfifo";
}

void open_fifo(Env &e)
{
    e.fifo_reader = open(e.fifo_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    e.fifo_writer = open(e.fifo_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // The log daemon's end sizes the pipe, so that the drain being descheduled for
    // a few milliseconds on a busy machine does not fill it (beyond the system's
    // limit when allowed).
    if (fcntl(e.fifo_reader, F_SETPIPE_SZ, 8 << 20) < 0) fcntl(e.fifo_reader, F_SETPIPE_SZ, 1 << 20);
    e.pipe_size = fcntl(e.fifo_reader, F_GETPIPE_SZ);
    if (e.fifo_reader < 0 || e.fifo_writer < 0) {
        std::perror("zr_bench: cannot open the log FIFO");
        std::exit(1);
    }
    e.fifo_drain = std::make_unique<Drain>(e.fifo_reader, false, Drain::Mode::timed);
}

void fifo_drain_mode(Drain::Mode mode)
{
    if (env().fifo_drain) env().fifo_drain->set_mode(mode);
}

void wait_fifo_below(int fd, int bytes)
{
    int unread = 0;
    while (fd >= 0 && ioctl(fd, FIONREAD, &unread) == 0 && unread >= bytes) sched_yield();
}

void wait_fifo_empty() { wait_fifo_below(env().fifo_reader, 1); }

void remove_root(Env &e)
{
    e.fifo_drain.reset();
    e.dev_log_drain.reset();
    if (!e.root.empty() && !std::getenv("ZR_BENCH_CHILD")) {
        std::error_code ec;
        std::filesystem::remove_all(e.root, ec);
    }
    // The temporary directories of /dev/log are mount points of this namespace
    // only; once unmounted here they are empty directories and can go.
    if (!e.socket_dir.empty()) {
        umount2("/dev/log", MNT_DETACH);
        unlink((e.socket_dir + "/log").c_str());
        rmdir(e.socket_dir.c_str());
    }
    if (!e.real_dev_dir.empty() && umount2(e.real_dev_dir.c_str(), MNT_DETACH) == 0) rmdir(e.real_dev_dir.c_str());
}

namespace {

// Replaces /dev, in this process's mount namespace only, by a tmpfs that links
// every entry of the real /dev, so the benchmark can bind its own /dev/log.
// The real /dev stays reachable through a bind mount on a temporary directory
// (an empty directory in /tmp once the process has gone).
bool private_dev(std::string &note, std::string &real_dir)
{
    char pattern[] = "/tmp/zr_bench_dev.XXXXXX";
    if (!mkdtemp(pattern)) {
        note = std::string("cannot make a directory for the real /dev: ") + std::strerror(errno);
        return false;
    }
    const std::string real = pattern;
    if (mount("/dev", real.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
        note = std::string("cannot bind the real /dev: ") + std::strerror(errno);
        rmdir(real.c_str());
        return false;
    }
    if (mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0) {
        note = std::string("cannot mount a private /dev: ") + std::strerror(errno);
        umount2(real.c_str(), MNT_DETACH);
        rmdir(real.c_str());
        return false;
    }
    if (DIR *d = opendir(real.c_str())) {
        while (dirent *ent = readdir(d)) {
            if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
            if (std::strcmp(ent->d_name, "log") == 0) continue;
            const std::string from = real + "/" + ent->d_name;
            const std::string to = std::string("/dev/") + ent->d_name;
            if (symlink(from.c_str(), to.c_str()) != 0) {}
        }
        closedir(d);
    }
    real_dir = real;
    return true;
}

}  // namespace

// glibc syslog(3) always writes to /dev/log. The benchmark gives it a reader of
// its own in a private mount namespace, so the machine's logging is untouched.
void prepare_dev_log(Env &e)
{
    if (geteuid() != 0) {
        e.dev_log_note = "not root: no private mount namespace for /dev/log";
        return;
    }
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        e.dev_log_note = std::string("no private mount namespace: ") + std::strerror(errno);
        return;
    }
    const bool have_dev_log = access("/dev/log", F_OK) == 0;
    std::string socket_path = "/dev/log";
    if (have_dev_log) {
        char pattern[] = "/tmp/zr_bench_log.XXXXXX";
        if (!mkdtemp(pattern)) {
            e.dev_log_note = std::string("cannot make a socket directory: ") + std::strerror(errno);
            return;
        }
        e.socket_dir = pattern;
        socket_path = e.socket_dir + "/log";
    } else if (!private_dev(e.dev_log_note, e.real_dev_dir)) {
        return;
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        e.dev_log_note = std::string("cannot bind the /dev/log reader: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        return;
    }
    int big = 8 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big);
    if (have_dev_log && mount(socket_path.c_str(), "/dev/log", nullptr, MS_BIND, nullptr) != 0) {
        e.dev_log_note = std::string("cannot bind over /dev/log: ") + std::strerror(errno);
        close(fd);
        return;
    }
    // A datagram socket queues only a few messages before its sender blocks, so
    // this reader waits in poll, as a system logger does.
    e.dev_log_drain = std::make_unique<Drain>(fd, true, Drain::Mode::poll);
    e.dev_log = true;
}

}  // namespace zr::bench
