// The calling thread's IPC identity.
#pragma once

#include "zr_platform.h"

namespace zr::ipc {

// The identity the calling thread states as sender: its card and its app id.
zr_ipc_dest_t self_identity();

}  // namespace zr::ipc
