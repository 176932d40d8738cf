// Socket plumbing shared by the IPC client and the endpoint: descriptors that
// close themselves, the socket file of an identity, and one-packet send and
// receive of a header and a body.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <utility>

#include "syslog/platform/ipc_wire.hpp"

namespace zr::ipc {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd &&o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    UniqueFd &operator=(UniqueFd &&o) noexcept
    {
        if (this != &o) reset(std::exchange(o.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A time-out in milliseconds (negative: none) turned into what is left of it
// for each poll, so retried waits do not stretch it.
class Deadline {
public:
    explicit Deadline(int timeout_ms)
        : unlimited_(timeout_ms < 0), end_(clock::now() + std::chrono::milliseconds(unlimited_ ? 0 : timeout_ms))
    {
    }
    // For poll/epoll_wait: -1 without a limit, else the milliseconds left (0 when over).
    int remaining_ms() const
    {
        if (unlimited_) return -1;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    using clock = std::chrono::steady_clock;
    bool unlimited_;
    clock::time_point end_;
};

// "$ZR_SYSLOG_ROOT/run/ipc" (the directory of every identity's socket).
bool socket_dir(char *out, size_t size);

// The socket address of an identity: "$ZR_SYSLOG_ROOT/run/ipc/<card>.<component>.<service>".
// false (errno EINVAL or ENAMETOOLONG) for an invalid identity or a path that does not fit.
bool socket_address(zr_ipc_dest_t dest, sockaddr_un &addr, socklen_t &len);

// A non-blocking connection to the endpoint of dest; invalid with errno set when
// nobody listens (ENOENT, ECONNREFUSED) or its queue is full (EAGAIN).
UniqueFd connect_to(zr_ipc_dest_t dest);

// Sends header and body as one packet without waiting; false with errno.
bool send_packet(int fd, const WireHeader &h, std::span<const uint8_t> body);

struct Received {
    ssize_t bytes = -1;  // header included; 0 at end of stream; -1 with errno
    bool truncated = false;
};

// Receives one packet without waiting into h and body (whose size is the room).
Received receive_packet(int fd, WireHeader &h, std::span<uint8_t> body);

}  // namespace zr::ipc
