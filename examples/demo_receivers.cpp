/*
 * Collects syslog messages on loopback sockets without ever blocking in a read: the waiting is
 * done by one poll over the descriptors of all receivers. pump gathers those descriptors and hands
 * each ready one back to its owner's take, which drains it. Datagrams become messages directly,
 * while TCP bytes gather per connection until frame can cut whole messages from them. Messages
 * pile up in arrival order and are never removed here.
 */
#include "demo_receivers.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace demo {

std::unique_ptr<Receiver> Receiver::open(bool tcp, std::string *error)
{
    std::unique_ptr<Receiver> r(new Receiver);
    r->tcp_ = tcp;
    r->fd_ = ::socket(AF_INET, (tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The zeroed address asks for port 0, so the kernel chooses one and getsockname reads it back.
    // Only TCP needs listen. On failure the destructor closes whatever socket was opened.
    if (r->fd_ < 0 || ::bind(r->fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::getsockname(r->fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0 || (tcp && ::listen(r->fd_, 8) != 0)) {
        if (error) *error = std::string("loopback receiver: ") + std::strerror(errno);
        return nullptr;
    }
    r->port_ = ntohs(a.sin_port);
    return r;
}

Receiver::~Receiver()
{
    for (const Connection &c : connections_) ::close(c.fd);
    if (fd_ >= 0) ::close(fd_);
}

std::vector<int> Receiver::descriptors() const
{
    std::vector<int> out{fd_};
    for (const Connection &c : connections_) out.push_back(c.fd);
    return out;
}

// "<length> <message>" after "<length> <message>"; what is not whole yet waits.
void Receiver::frame(Connection &c)
{
    // With "5 hello3 abc" pending, the space is at 1 and length is 5, so "hello" is stored and 7
    // bytes are erased; the next round takes "abc". With "5 he", 4 bytes are fewer than the 7
    // needed, so it waits.
    for (;;) {
        const size_t space = c.pending.find(' ');
        if (space == std::string::npos) return;
        // At most nine digits keeps length under a billion, which cannot overflow size_t.
        bool counted = space > 0 && space <= 9;
        size_t length = 0;
        for (size_t i = 0; counted && i < space; i++) {
            counted = c.pending[i] >= '0' && c.pending[i] <= '9';
            length = length * 10 + static_cast<size_t>(c.pending[i] - '0');
        }
        if (!counted) {  // not octet counting: kept as it came
            messages_.push_back(c.pending);
            c.pending.clear();
            return;
        }
        if (c.pending.size() < space + 1 + length) return;
        messages_.push_back(c.pending.substr(space + 1, length));
        c.pending.erase(0, space + 1 + length);
    }
}

void Receiver::take(int fd)
{
    static char buf[65536];
    if (!tcp_) {
        // Zero is accepted here, unlike for TCP below, because an empty datagram is a message and
        // not an end of stream.
        ssize_t n;
        while ((n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT)) >= 0) messages_.emplace_back(buf, static_cast<size_t>(n));
        return;
    }
    if (fd == fd_) {
        int c;
        while ((c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) connections_.push_back({c, ""});
        return;
    }
    for (size_t i = 0; i < connections_.size(); i++) {
        if (connections_[i].fd != fd) continue;
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
            connections_[i].pending.append(buf, static_cast<size_t>(n));
            frame(connections_[i]);
        }
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {  // the sender closed
            ::close(fd);
            // Erasing shifts the later connections, so the loop must not go on; the return below
            // ends it. An incomplete message still pending is dropped with its connection.
            connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

bool pump(const std::vector<std::unique_ptr<Receiver>> &receivers, int timeout_ms)
{
    // fds and owner run in parallel: entry i of one belongs to entry i of the other. Both are a
    // snapshot, so a connection accepted during this call is first polled in the next.
    std::vector<pollfd> fds;
    std::vector<Receiver *> owner;
    for (const auto &r : receivers)
        for (int fd : r->descriptors()) {
            fds.push_back({fd, POLLIN, 0});
            owner.push_back(r.get());
        }
    if (::poll(fds.data(), fds.size(), timeout_ms) <= 0) return false;
    // Hang-ups and errors also go to take, which closes the connection; left alone, they would
    // make every later poll return at once.
    for (size_t i = 0; i < fds.size(); i++)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) owner[i]->take(fds[i].fd);
    return true;
}

}  // namespace demo
