// IPC destinations on the cards of a chassis. Slots are zero-based; card
// number slot + 1 addresses the card in the IPC identity.
#pragma once

#include "zr_syslog_forward.h"
#include "zr_syslog_platform.h"

namespace zr {

inline constexpr int kLogDaemonService = 4;

// A slot whose card number has no identity gives ZR_IPC_DEST_INVALID, which no
// send reaches.
inline zr_ipc_dest_t card_service(int slot, int component, int service)
{
    if (slot < 0 || slot >= 254) return ZR_IPC_DEST_INVALID;
    return mktipcid(slot + 1, component, service);
}

inline zr_ipc_dest_t card_log_daemon(int slot) { return card_service(slot, 0, kLogDaemonService); }
inline zr_ipc_dest_t card_file_service(int slot, int component)
{
    return card_service(slot, component, ZR_FILE_SERVICE_ID);
}

}  // namespace zr
