// logd's own counters: what it took in, refused and stored, and per server what
// it sent and failed to send. Written by its threads without locks; read over
// IPC as lines of "name value".
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace logd {

struct ServerCounters {
    std::atomic<uint64_t> sent{0};        // messages handed to the receiver (for TCP: acknowledged)
    std::atomic<uint64_t> failed{0};      // send attempts that failed (the record is sent again)
    std::atomic<uint64_t> skipped{0};     // records that have no message for this server
    std::atomic<uint64_t> connects{0};    // connections made (TCP)
    std::atomic<int64_t> cursor{0};       // id of the last record this server has had
};

struct Counters {
    std::atomic<uint64_t> received{0};          // sound records read from the FIFOs
    std::atomic<uint64_t> refused_bad_magic{0};
    std::atomic<uint64_t> refused_bad_length{0};
    std::atomic<uint64_t> refused_truncated{0};
    std::atomic<uint64_t> stored{0};            // records stored (every source)
    std::atomic<uint64_t> self_logs{0};         // logd's own logs
    std::atomic<uint64_t> forwarded{0};         // logs from other cards
    std::atomic<uint64_t> failure_summaries{0}; // send-failure summaries from daemons
    std::atomic<uint64_t> ipc_refused{0};       // IPC messages that were not sound records
    std::atomic<uint64_t> ipc_denied{0};        // administrative requests from other users
    std::atomic<uint64_t> localdb_stored{0};
    std::atomic<int64_t> last_id{0};            // id of the newest stored record

    // Servers by name; the map is filled before any thread starts and not changed after.
    std::map<std::string, ServerCounters> servers;

    uint64_t refused() const { return refused_bad_magic + refused_bad_length + refused_truncated; }
};

// "received 10\nrefused 0\n...server.<name>.sent 10\n..."
std::string format_counters(const Counters &c);

// Reads one value back from such a text; nullopt when it is not there.
std::optional<int64_t> counter_value(const std::string &text, const std::string &name);

}  // namespace logd
