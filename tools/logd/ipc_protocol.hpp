// The IPC message types logd takes, beyond the ones the library sends itself
// (7 failure summaries, 250 and 326 forwarded logs, 211 file fetches). zrlog uses
// the same numbers.
#pragma once

#include <cstdint>

namespace logd {

inline constexpr uint32_t kFailureSummaryMsg = 7;
inline constexpr uint32_t kCounterMsg = 400;       // the library's counter show/clear request
inline constexpr uint32_t kLogidConfigMsg = 401;   // the per-log-id configuration query
inline constexpr uint32_t kDebugSwitchMsg = 402;   // the debug switch request
inline constexpr uint32_t kStatsMsg = 403;         // logd's own counters, as text

inline constexpr uint32_t kLogDaemonService = 4;
inline constexpr uint32_t kFileService = 17;

// logd's own log ids (module SYS, Event type).
inline constexpr uint32_t kRefusedRecordsLogId = 0x40040401;  // severity 4: records refused on a FIFO
inline constexpr uint32_t kStartedLogId = 0x40040602;         // severity 6: logd started
inline constexpr uint32_t kServerDownLogId = 0x40040403;      // severity 4: a server cannot be reached
inline constexpr uint32_t kStoreFailedLogId = 0x40040204;     // severity 2: the store refused a batch
inline constexpr uint32_t kIpcDeniedLogId = 0x40040405;       // severity 4: a request of another user refused

}  // namespace logd
