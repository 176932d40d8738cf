// Socket plumbing for the IPC stand-in.
#include "syslog/platform/ipc_socket.hpp"

#include <sys/uio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zr::ipc {

// Turns an identity into a socket path under the root directory, connects to it, and moves one
// header and body as a single packet. Failures are reported through the return value and errno,
// and no call waits for the peer: the socket is non-blocking and both transfers pass MSG_DONTWAIT.
// Calls interrupted by a signal are repeated.
bool socket_dir(char *out, size_t size)
{
    if (zr_platform_path(out, size, "/run/ipc") < 0) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

bool socket_address(zr_ipc_dest_t dest, sockaddr_un &addr, socklen_t &len)
{
    if (dest == ZR_IPC_DEST_INVALID) {
        errno = EINVAL;
        return false;
    }
    char name[32];
    // 0x01020003 becomes /run/ipc/1.2.3; the longest name, 255.255.65535, needs 23 bytes with its
    // terminator.
    std::snprintf(name, sizeof name, "/run/ipc/%u.%u.%u", dest >> 24, (dest >> 16) & 0xff, dest & 0xffff);
    addr = {};
    addr.sun_family = AF_UNIX;
    int n = zr_platform_path(addr.sun_path, sizeof addr.sun_path, name);
    if (n < 0) {
        errno = ENAMETOOLONG;
        return false;
    }
    // The length covers the family field, the path and its terminator: for /run/ipc/0.0.4 without
    // a root that is 2 + 14 + 1 = 17 on Linux.
    len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<size_t>(n) + 1);
    return true;
}

UniqueFd connect_to(zr_ipc_dest_t dest)
{
    sockaddr_un addr;
    socklen_t len;
    if (!socket_address(dest, addr, len)) return {};
    UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return {};
    int rc;
    do rc = ::connect(fd.get(), reinterpret_cast<const sockaddr *>(&addr), len);
    while (rc == -1 && errno == EINTR);
    if (rc == -1) return {};
    return fd;
}

bool send_packet(int fd, const WireHeader &h, std::span<const uint8_t> body)
{
    iovec iov[2] = {{const_cast<WireHeader *>(&h), sizeof h},
                    {const_cast<uint8_t *>(body.data()), body.size()}};
    msghdr msg{};
    msg.msg_iov = iov;
    msg.msg_iovlen = body.empty() ? 1 : 2;
    ssize_t n;
    // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE that could end the
    // process.
    do n = ::sendmsg(fd, &msg, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n == -1 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof h + body.size());
}

Received receive_packet(int fd, WireHeader &h, std::span<uint8_t> body)
{
    iovec iov[2] = {{&h, sizeof h}, {body.data(), body.size()}};
    msghdr msg{};
    msg.msg_iov = iov;
    msg.msg_iovlen = body.empty() ? 1 : 2;
    // Cleared first so that a short packet leaves zeros, not stale bytes, in the header fields it
    // did not fill.
    std::memset(&h, 0, sizeof h);
    Received r;
    do r.bytes = ::recvmsg(fd, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    while (r.bytes == -1 && errno == EINTR);
    r.truncated = (msg.msg_flags & MSG_TRUNC) != 0;
    return r;
}

}  // namespace zr::ipc
