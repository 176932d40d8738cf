#include "bench_env.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}

namespace {
std::atomic<unsigned long long> g_allocs{0};
std::atomic<unsigned long long> g_alloc_bytes{0};
}  // namespace

// Every heap allocation of the process is counted, so a benchmark can report
// the bytes its loop allocated per iteration.
extern "C" void *malloc(size_t n)
{
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    g_alloc_bytes.fetch_add(n, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void *calloc(size_t n, size_t m)
{
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    g_alloc_bytes.fetch_add(n * m, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
extern "C" void *realloc(void *p, size_t n)
{
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    g_alloc_bytes.fetch_add(n, std::memory_order_relaxed);
    return __libc_realloc(p, n);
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

Drain::Drain(int fd, bool datagram) : fd_(fd), datagram_(datagram), thread_([this] { run(); }) {}

Drain::~Drain()
{
    stop_.store(true);
    thread_.join();
}

void Drain::run()
{
    static thread_local char buf[65536];
    while (!stop_.load(std::memory_order_relaxed)) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = datagram_ ? recv(fd_, buf, sizeof buf, 0) : read(fd_, buf, sizeof buf);
        if (n > 0) bytes_.fetch_add(static_cast<unsigned long long>(n), std::memory_order_relaxed);
    }
}

void prepare_root(Env &e)
{
    char pattern[] = "/tmp/zr_bench_root.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    e.root = pattern;
    std::filesystem::create_directories(e.root + "/etc");
    std::filesystem::create_directories(e.root + "/flash/log");
    std::filesystem::create_directories(e.root + "/run/ipc");
    setenv("ZR_SYSLOG_ROOT", e.root.c_str(), 1);
    e.fifo_path = e.root + "/etc/logfifo";
}

// glibc syslog(3) always writes to /dev/log. The benchmark gives it a reader of
// its own in a private mount namespace, so the machine's logging is untouched.
void prepare_dev_log(Env &e)
{
    if (geteuid() != 0) {
        e.dev_log_note = "not root: no private mount namespace";
        return;
    }
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        e.dev_log_note = std::string("mount namespace unavailable: ") + std::strerror(errno);
        return;
    }
    bool have_dev_log = access("/dev/log", F_OK) == 0;
    std::string socket_path = have_dev_log ? "/tmp/zr_bench_dev_log.sock" : "/dev/log";
    if (!have_dev_log) {
        // No /dev/log on this machine: a private /dev with the few nodes a process needs.
        if (mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0) {
            e.dev_log_note = std::string("cannot mount a private /dev: ") + std::strerror(errno);
            return;
        }
        mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3));
        mknod("/dev/zero", S_IFCHR | 0666, makedev(1, 5));
        mknod("/dev/urandom", S_IFCHR | 0666, makedev(1, 9));
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
    unlink(socket_path.c_str());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        e.dev_log_note = std::string("cannot bind the /dev/log reader: ") + std::strerror(errno);
        return;
    }
    int big = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &big, sizeof big);
    if (have_dev_log && mount(socket_path.c_str(), "/dev/log", nullptr, MS_BIND, nullptr) != 0) {
        e.dev_log_note = std::string("cannot bind over /dev/log: ") + std::strerror(errno);
        return;
    }
    static Drain drain(fd, true);
    e.dev_log = true;
}

}  // namespace zr::bench
