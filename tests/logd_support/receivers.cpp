/*
 * Takes syslog messages on loopback sockets and appends them to lists that the tests read. The UDP
 * side stores each datagram as it comes. The TCP side serves one connection at a time: read_some()
 * accepts it or reads a piece into pending_, and frame() cuts the whole messages out of that.
 * Nothing runs in the background, so data moves only while a test calls a wait, a drain or
 * restart(). When read_some() reports the end of a connection, its caller closes it and sets conn_
 * to -1, which makes the listening socket the one polled next.
 */
#include "logd_support/receivers.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zr::test {
namespace {

using Clock = std::chrono::steady_clock;

int left_ms(Clock::time_point end)
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

// Port 0 lets the kernel choose, and getsockname reads the choice back. SO_REUSEADDR lets a
// restarted receiver take its old port again while earlier connections on it are still in
// TIME_WAIT.
int bound_socket(int type, uint16_t port, uint16_t *bound)
{
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *bound = ntohs(a.sin_port);
    if (type == SOCK_DGRAM) {
        // A burst fits while the test is busy elsewhere; without the right to
        // force it, the buffer is as large as the system allows, and what still
        // overflows it is counted by dropped().
        int size = 64 << 20;
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    return fd;
}

}  // namespace

UdpReceiver::UdpReceiver() { fd_ = bound_socket(SOCK_DGRAM, 0, &port_); }

uint64_t UdpReceiver::dropped() const
{
    // The socket's line in /proc/net/udp (found by its inode) ends in its drop count.
    struct stat st;
    if (::fstat(fd_, &st) != 0) return 0;
    std::ifstream in("/proc/net/udp");
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string field[12];
        uint64_t drops = 0;
        // Twelve fields come before the drop count, and the tenth, field[9], is the inode. Ports
        // are not compared, so other sockets in the table do not matter.
        for (auto &x : field) f >> x;
        if (f >> drops && field[9] == std::to_string(st.st_ino)) return drops;
    }
    return 0;
}

UdpReceiver::~UdpReceiver()
{
    if (fd_ >= 0) ::close(fd_);
}

void UdpReceiver::drain()
{
    // Larger than the biggest UDP payload over IPv4 (65507 bytes), so no datagram is cut short. An
    // empty one is kept as an empty message, as only a negative result ends the loop.
    static thread_local char buf[65536];
    ssize_t r;
    while ((r = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT)) >= 0) messages.emplace_back(buf, static_cast<size_t>(r));
}

bool UdpReceiver::wait_for(size_t n, int guard_ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(guard_ms);
    while (messages.size() < n) {
        pollfd p{fd_, POLLIN, 0};
        // The time left is worked out anew each round, so a steady trickle of datagrams cannot
        // stretch the guard.
        if (::poll(&p, 1, left_ms(end)) <= 0) return false;
        drain();
    }
    return true;
}

TcpReceiver::TcpReceiver()
{
    listen_ = bound_socket(SOCK_STREAM, 0, &port_);
    ::listen(listen_, 16);
}

TcpReceiver::TcpReceiver(uint16_t port) : port_(port) { listen_again(); }

TcpReceiver::~TcpReceiver()
{
    if (conn_ >= 0) ::close(conn_);
    if (listen_ >= 0) ::close(listen_);
}

bool TcpReceiver::listen_again()
{
    uint16_t same = 0;
    listen_ = bound_socket(SOCK_STREAM, port_, &same);
    return listen_ >= 0 && ::listen(listen_, 16) == 0;
}

// Cuts "<length> <message>" frames off the front of pending_. With "5 hello3 ab", sp is 1 and len
// 5: "hello" is stored and 7 bytes go. The remaining "3 ab" has 4 bytes where 1 + 1 + 3 = 5 are
// needed, so it stays until more arrives.
void TcpReceiver::frame()
{
    for (;;) {
        size_t sp = pending_.find(' ');
        if (sp == std::string::npos) return;
        size_t len = std::stoul(pending_.substr(0, sp));
        if (pending_.size() < sp + 1 + len) return;
        messages.push_back(pending_.substr(sp + 1, len));
        pending_.erase(0, sp + 1 + len);
    }
}

bool TcpReceiver::read_some(int timeout_ms)
{
    // The open connection is read to its end before the next one is taken.
    pollfd p{conn_ >= 0 ? conn_ : listen_, POLLIN, 0};
    // A timeout is not an end of stream: true tells the caller to keep the connection.
    if (p.fd < 0 || ::poll(&p, 1, timeout_ms) <= 0) return true;
    if (conn_ < 0) {
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);  // not inherited by a logd started later
        if (fd >= 0) {
            conn_ = fd;
            pending_.clear();  // a message cut short by the old connection is not one
            connections++;
        }
        return true;
    }
    char buf[65536];
    ssize_t r = ::recv(conn_, buf, sizeof buf, 0);
    if (r <= 0) return false;
    pending_.append(buf, static_cast<size_t>(r));
    frame();
    return true;
}

bool TcpReceiver::wait_for(size_t n, int guard_ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(guard_ms);
    while (messages.size() < n) {
        // read_some() also returns true when its time runs out, so the guard needs this check of
        // its own.
        if (left_ms(end) == 0) return false;
        if (!read_some(left_ms(end)) && conn_ >= 0) {
            ::close(conn_);
            conn_ = -1;
        }
    }
    return true;
}

void TcpReceiver::drain()
{
    while (read_some(0)) {
        // read_some(0) returns true when idle too, so without this look the loop would never end.
        // The descriptor is chosen again because an accept may just have replaced the listening
        // socket with a connection.
        pollfd p{conn_ >= 0 ? conn_ : listen_, POLLIN, 0};
        if (p.fd < 0 || ::poll(&p, 1, 0) <= 0) return;
    }
    if (conn_ >= 0) {  // the sender closed
        ::close(conn_);
        conn_ = -1;
    }
}

bool TcpReceiver::restart(int guard_ms)
{
    // Listening stops first, so that a sender that reconnects early is refused and not queued on
    // the old socket. Closing only the sending side then shows the sender an end while its last
    // bytes can still be read; a full close with unread data would reset the connection and could
    // lose them.
    const auto end = Clock::now() + std::chrono::milliseconds(guard_ms);
    ::close(listen_);
    listen_ = -1;
    if (conn_ >= 0) {
        ::shutdown(conn_, SHUT_WR);
        char buf[65536];
        for (;;) {
            pollfd p{conn_, POLLIN, 0};
            if (::poll(&p, 1, left_ms(end)) <= 0) return false;
            ssize_t r = ::recv(conn_, buf, sizeof buf, 0);
            if (r <= 0) break;
            pending_.append(buf, static_cast<size_t>(r));
            frame();
        }
        ::close(conn_);
        conn_ = -1;
    }
    return listen_again();
}

bool wait_for_both(UdpReceiver &udp, TcpReceiver &tcp, size_t n, int guard_ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(guard_ms);
    // With n = 100, 97 datagrams held and 3 dropped are enough for UDP, while TCP must hold all
    // 100. The descriptors are fetched anew each round, as tcp.fd() switches between listening
    // socket and connection.
    while (udp.messages.size() + udp.dropped() < n || tcp.messages.size() < n) {
        pollfd p[2] = {{udp.fd(), POLLIN, 0}, {tcp.fd(), POLLIN, 0}};
        if (::poll(p, 2, left_ms(end)) <= 0) return false;
        udp.drain();
        tcp.drain();
    }
    return true;
}

}  // namespace zr::test
