// The sending side of the IPC stand-in: message buffers, one-way sends and
// request/reply. Nothing here waits except send_and_recv, for its reply and
// only up to its time-out; a missing or overloaded receiver is a failure.
#include <poll.h>

#include <cerrno>
#include <cstdlib>

#include "syslog/platform/ipc_identity.hpp"
#include "syslog/platform/ipc_socket.hpp"

namespace zr::ipc {
namespace {

UniqueFd send_to(zr_ipc_dest_t dest, int flags, Kind kind, int type, const void *msg, uint32_t len)
{
    if (flags != 0 || (len != 0 && !msg)) {
        errno = EINVAL;
        return {};
    }
    if (len > kMaxBody) {
        errno = EMSGSIZE;
        return {};
    }
    UniqueFd fd = connect_to(dest);
    if (!fd.valid()) return {};
    WireHeader h = make_header(kind, static_cast<uint32_t>(type), self_identity(), len);
    if (!send_packet(fd.get(), h, {static_cast<const uint8_t *>(msg), len})) return {};
    return fd;
}

// Waits until fd is readable or timeout_ms (negative: no limit) has passed.
bool wait_readable(int fd, int timeout_ms)
{
    Deadline deadline(timeout_ms);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int rc = ::poll(&p, 1, deadline.remaining_ms());
        if (rc > 0) return true;
        if (rc == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR) return false;
    }
}

}  // namespace
}  // namespace zr::ipc

using namespace zr::ipc;

extern "C" void *ipcmsg_alloc(uint32_t size) { return std::calloc(1, size ? size : 1); }

extern "C" void ipcmsg_free(void *msg) { std::free(msg); }

extern "C" int ipcmsg_send(zr_ipc_dest_t dest, int flags, int type, void *msg, uint32_t len)
{
    return send_to(dest, flags, Kind::one_way, type, msg, len).valid() ? 0 : -1;
}

extern "C" int ipcmsg_send_and_recv(zr_ipc_dest_t dest, int flags, int type, void *req, uint32_t req_len,
                                    int *status, void *reply, uint32_t *reply_len, int timeout)
{
    uint32_t room = reply_len ? *reply_len : 0;
    if (room != 0 && !reply) {
        errno = EINVAL;
        return -1;
    }
    UniqueFd fd = send_to(dest, flags, Kind::request, type, req, req_len);
    if (!fd.valid() || !wait_readable(fd.get(), timeout)) return -1;

    WireHeader h;
    Received r = receive_packet(fd.get(), h, {static_cast<uint8_t *>(reply), room});
    if (r.bytes <= 0) {
        if (r.bytes == 0) errno = ECONNRESET;  // the receiver closed without answering
        return -1;
    }
    if (r.truncated) {
        errno = EMSGSIZE;  // the reply does not fit the caller's buffer
        return -1;
    }
    std::optional<Kind> kind = validate(h, static_cast<size_t>(r.bytes), false);
    if (kind != Kind::reply || h.type != static_cast<uint32_t>(type)) {
        errno = EPROTO;
        return -1;
    }
    if (status) *status = h.status;
    if (reply_len) *reply_len = h.body_len;
    return 0;
}
