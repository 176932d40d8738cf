// UDP and TCP links to remote servers.
#include "logd/link.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace logd {
namespace {

// Tries the resolved addresses in order and returns the first socket that connects, which the
// caller must close, or -1. For a datagram socket, connect just fixes the peer, so success does
// not mean that anybody listens there.
int connected_socket(const ServerConfig &s, int type, std::string *error)
{
    addrinfo hints{};
    hints.ai_socktype = type;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *res = nullptr;
    const std::string port = std::to_string(s.port);
    int rc = ::getaddrinfo(s.address.c_str(), port.c_str(), &hints, &res);
    if (rc != 0) {
        if (error) *error = s.address + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    int err = 0;
    for (addrinfo *a = res; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        timeval limit{5, 0};  // a connect that hangs ends after 5 s
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        err = errno;
        ::close(fd);
        // Without this, running out of addresses would return the number of a closed descriptor.
        fd = -1;
    }
    ::freeaddrinfo(res);
    if (fd < 0 && error) *error = s.address + ":" + port + ": " + strerror(err);
    return fd;
}

// Waits until fd is writable; false when wake_fd became readable first or on an error.
bool wait_writable(int fd, int wake_fd)
{
    // With a negative wake_fd just the first entry is polled; the second keeps its zero revents,
    // so the test below stays false.
    pollfd p[2] = {{fd, POLLOUT, 0}, {wake_fd, POLLIN, 0}};
    for (;;) {
        int r = ::poll(p, wake_fd >= 0 ? 2 : 1, -1);
        if (r < 0 && errno == EINTR) continue;
        // The wake-up is tested before writability, so a stop ends the wait even when the socket
        // has room again.
        if (r < 0 || (p[1].revents & POLLIN)) return false;
        if (p[0].revents & (POLLERR | POLLHUP)) return false;
        if (p[0].revents & POLLOUT) return true;
    }
}

bool write_all(int fd, const char *data, size_t len, int wake_fd)
{
    while (len > 0) {
        // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE. MSG_DONTWAIT
        // makes a full socket report EAGAIN, so the waiting happens in wait_writable, where
        // wake_fd can end it. If 600 of 1000 bytes are taken, the next round sends the other 400.
        ssize_t w = ::send(fd, data, len, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            data += w;
            len -= static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && errno == EAGAIN) {
            if (!wait_writable(fd, wake_fd)) return false;
        } else {
            // Part of the data may already be out, possibly ending inside a frame, which is why
            // the connection cannot be used further.
            return false;
        }
    }
    return true;
}

class UdpLink final : public Link {
public:
    explicit UdpLink(const ServerConfig &s) : s_(s) {}
    bool open(std::string *error) override
    {
        close();
        fd_ = connected_socket(s_, SOCK_DGRAM, error);
        offset_ = 0;
        return fd_ >= 0;
    }
    bool send(std::string_view m, int wake_fd, uint64_t *end) override
    {
        for (;;) {
            ssize_t w = ::send(fd_, m.data(), m.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w >= 0) break;
            if (errno == EINTR) continue;
            if (errno == EAGAIN && wait_writable(fd_, wake_fd)) continue;
            return false;  // e.g. ECONNREFUSED: nobody listens there now
        }
        offset_ += m.size();
        *end = offset_;
        return true;
    }
    // UDP has no acknowledgements: a datagram counts as received once the kernel took it, and a
    // loss on the way goes unnoticed.
    uint64_t acknowledged() override { return offset_; }

private:
    // A reference, not a copy: the configuration must outlive the link, which reads it again at
    // every open.
    const ServerConfig &s_;
};

class TcpLink final : public Link {
public:
    explicit TcpLink(const ServerConfig &s) : s_(s) {}
    bool open(std::string *error) override
    {
        close();
        fd_ = connected_socket(s_, SOCK_STREAM, error);
        offset_ = 0;
        // Frames left from the old connection must not enter the new stream, whose offsets start
        // at 0 again.
        gathered_.clear();
        if (fd_ < 0) return false;
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        return true;
    }
    bool send(std::string_view m, int wake_fd, uint64_t *end) override
    {
        // "<length> <message>", gathered with the frames before it and written
        // with them (one system call for many messages).
        char prefix[24];
        int n = std::snprintf(prefix, sizeof prefix, "%zu ", m.size());
        gathered_.append(prefix, static_cast<size_t>(n));
        gathered_.append(m);
        // The prefix counts as stream bytes too: "hello world" goes out as "11 hello world", so n
        // is 3 and the offset grows by 14.
        offset_ += static_cast<uint64_t>(n) + m.size();
        *end = offset_;
        // Below 65536 gathered bytes, true means no more than that the message is held here; *end
        // already includes it, so acknowledged() cannot reach that offset before a flush.
        return gathered_.size() < kGatherBytes || flush(wake_fd);
    }
    bool flush(int wake_fd) override
    {
        if (gathered_.empty()) return true;
        const bool ok = write_all(fd_, gathered_.data(), gathered_.size(), wake_fd);
        // Emptied after a failure too, since an unknown part was written; sending again is up to
        // the caller, on a new connection.
        gathered_.clear();
        return ok;
    }
    uint64_t acknowledged() override
    {
        // The kernel sets len to what it filled in. If that ends before tcpi_bytes_acked, or the
        // link is closed, the answer is 0: nothing known to be acknowledged.
        tcp_info info{};
        socklen_t len = sizeof info;
        if (fd_ < 0 || ::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &len) != 0 ||
            len < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
            return 0;
        return info.tcpi_bytes_acked;
    }
    bool peer_closed() override
    {
        pollfd p{fd_, POLLIN | POLLRDHUP, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
        char junk[512];  // a receiver has nothing to say; what it says is dropped
        ssize_t r = ::recv(fd_, junk, sizeof junk, MSG_DONTWAIT);
        // Zero bytes from a readable stream socket mean an orderly end; data or an error here does
        // not count as closed.
        return r == 0;
    }

private:
    static constexpr size_t kGatherBytes = 65536;
    const ServerConfig &s_;
    std::string gathered_;  // frames counted in offset_, not written yet
};

}  // namespace

Link::~Link() { close(); }

// Can be called repeatedly. Gathered frames are not written, so flush first if they matter.
void Link::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Link::abort()
{
    if (fd_ >= 0) {
        // Lingering switched on with 0 seconds makes close reset the connection and discard unsent
        // data, instead of delivering it in the background.
        linger l{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    close();
}

std::unique_ptr<Link> Link::make(const ServerConfig &server)
{
    if (server.transport == Transport::tcp) return std::make_unique<TcpLink>(server);
    return std::make_unique<UdpLink>(server);
}

}  // namespace logd
