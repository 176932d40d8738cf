// The log daemon's number. It is the daemon's module id at initialisation (it
// reads the FIFOs, so it opens none and keeps no counters), its IPC identity
// (its own logs go to its self log handler) and the IPC destination of the
// failure summaries.
#pragma once

#include <cstdint>

namespace zr {

inline constexpr uint32_t kLogDaemon = 4;

inline constexpr bool is_log_daemon_module(int module_id) { return module_id == static_cast<int>(kLogDaemon); }

}  // namespace zr
