// The IPC endpoint under its C names.
#include <cerrno>
#include <cstring>
#include <new>

#include "syslog/platform/ipc_endpoint.hpp"
#include "zr_platform_ipc_endpoint.h"

// Flat C functions over zr::ipc::Endpoint, reached through a handle whose unique_ptr owns the C++
// object. A caller binds a handle, registers its callbacks on it, calls the serve function for one
// step at a time and closes the handle at the end. The functions that register or serve catch
// exceptions and turn them into -1, since none may unwind into a C caller.
struct zr_ipc_endpoint {
    std::unique_ptr<zr::ipc::Endpoint> ep;
};

extern "C" zr_ipc_endpoint_t *zr_ipc_endpoint_bind(zr_ipc_dest_t id)
{
    std::unique_ptr<zr::ipc::Endpoint> ep = zr::ipc::Endpoint::bind(id);
    if (!ep) return nullptr;
    // When this allocation yields null, the endpoint just bound is still destroyed as the function
    // returns, so a failure here leaves nothing open.
    auto *handle = new (std::nothrow) zr_ipc_endpoint{std::move(ep)};
    if (!handle) errno = ENOMEM;
    return handle;
}

extern "C" void zr_ipc_endpoint_close(zr_ipc_endpoint_t *ep) { delete ep; }

extern "C" int zr_ipc_endpoint_fd(const zr_ipc_endpoint_t *ep) { return ep ? ep->ep->fd() : -1; }

extern "C" int zr_ipc_endpoint_on(zr_ipc_endpoint_t *ep, uint32_t type, zr_ipc_handler_fn handler)
{
    if (!ep) return -1;
    try {
        ep->ep->on(type, handler ? zr::ipc::Endpoint::Handler(handler) : zr::ipc::Endpoint::Handler());
    } catch (...) {
        return -1;
    }
    return 0;
}

extern "C" int zr_ipc_endpoint_on_admin(zr_ipc_endpoint_t *ep, uint32_t type, zr_ipc_handler_fn handler,
                                        zr_ipc_admin_test_fn is_administrative)
{
    if (!ep) return -1;
    try {
        zr::ipc::Endpoint::AdminTest test;
        // Without a test function the AdminTest stays empty; with one, any nonzero int it returns
        // counts as true.
        if (is_administrative)
            test = [is_administrative](std::span<const uint8_t> req) {
                return is_administrative(req.data(), static_cast<uint32_t>(req.size())) != 0;
            };
        ep->ep->on_administrative(type, handler ? zr::ipc::Endpoint::Handler(handler) : zr::ipc::Endpoint::Handler(),
                                  std::move(test));
    } catch (...) {
        return -1;
    }
    return 0;
}

extern "C" int zr_ipc_endpoint_on_refusal(zr_ipc_endpoint_t *ep, zr_ipc_refusal_fn log, void *arg)
{
    if (!ep) return -1;
    try {
        zr::ipc::Endpoint::RefusalLog line;
        // The lambda holds arg as a bare pointer, so what it points to must live as long as the
        // log can be called. The record passed to log is on the stack: log must copy what it wants
        // to keep.
        if (log)
            line = [log, arg](const zr::ipc::Refusal &r) {
                const zr_ipc_refusal_t refusal{r.type, r.sender, static_cast<int32_t>(r.pid),
                                               static_cast<uint32_t>(r.uid)};
                log(arg, &refusal);
            };
        ep->ep->on_refusal(std::move(line));
    } catch (...) {
        return -1;
    }
    return 0;
}

// Returns 1 with a message for the caller, 0 when the endpoint answered it itself, -1 otherwise.
// The outputs are written only for 1.
extern "C" int zr_ipc_endpoint_serve_one(zr_ipc_endpoint_t *ep, int timeout_ms, uint32_t *type, void *buf,
                                         uint32_t *len)
{
    if (!ep) return -1;
    try {
        zr::ipc::Message m;
        switch (ep->ep->serve_one(timeout_ms, &m)) {
        case zr::ipc::Served::nothing:
            errno = ETIMEDOUT;
            return -1;
        case zr::ipc::Served::answered:
            return 0;
        case zr::ipc::Served::message:
            break;
        }
        // *len is the room on entry and the full body size on return: with room 64 and a 100-byte
        // body, 64 bytes are copied and *len becomes 100, which tells the caller the body was cut.
        // Set it again before the next call.
        const uint32_t room = len ? *len : 0;
        const uint32_t size = static_cast<uint32_t>(m.body.size());
        if (buf && room) std::memcpy(buf, m.body.data(), room < size ? room : size);
        if (type) *type = m.type;
        if (len) *len = size;
        return 1;
    } catch (...) {
        errno = ENOMEM;
        return -1;
    }
}
