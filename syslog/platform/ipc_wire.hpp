// The IPC stand-in's wire format. Every message is one SOCK_SEQPACKET packet on
// its own connection to the receiver's socket: a fixed header, then the body.
// A request's reply comes back as one packet on the same connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "zr_platform.h"

namespace zr::ipc {

inline constexpr uint32_t kWireMagic = 0x5a524950;  // "ZRIP"
inline constexpr uint16_t kWireVersion = 1;
inline constexpr uint32_t kMaxBody = ZR_IPC_MAX_MESSAGE;

enum class Kind : uint16_t { one_way = 1, request = 2, reply = 3 };

struct WireHeader {
    uint32_t magic;
    uint16_t version;
    uint16_t kind;
    uint32_t type;      // message type of the sender's choosing (7, 211, 250, ...)
    uint32_t sender;    // the sender's identity as it states it (mktipcid form)
    uint32_t body_len;  // bytes after the header
    int32_t status;     // replies: the handler's status word; 0 otherwise
};
static_assert(sizeof(WireHeader) == 24);
static_assert(offsetof(WireHeader, type) == 8);
static_assert(offsetof(WireHeader, body_len) == 16);

inline WireHeader make_header(Kind kind, uint32_t type, uint32_t sender, uint32_t body_len, int32_t status = 0)
{
    return {kWireMagic, kWireVersion, static_cast<uint16_t>(kind), type, sender, body_len, status};
}

// The kind of a received packet of `received` bytes (header included), or
// nullopt when it is cut, malformed or not one of the accepted kinds. The
// stated body length must match what arrived exactly.
inline std::optional<Kind> validate(const WireHeader &h, size_t received, bool truncated)
{
    if (truncated || received < sizeof h) return std::nullopt;
    if (h.magic != kWireMagic || h.version != kWireVersion) return std::nullopt;
    if (h.body_len > kMaxBody || h.body_len != received - sizeof h) return std::nullopt;
    auto kind = static_cast<Kind>(h.kind);
    if (kind != Kind::one_way && kind != Kind::request && kind != Kind::reply) return std::nullopt;
    return kind;
}

}  // namespace zr::ipc
