// logd's sustained rates, each in a fresh process (this binary, started again)
// with a private root: one thread sends plain logs through zr_syslog at full
// speed (a send that finds the FIFO full waits for room and is made again).
//
//   floor:    the same sender into a FIFO whose reader only reads and discards
//             (it waits in poll, as logd does): what the FIFO carries.
//   intake:   logd reads, frames and stores them (no servers): logs stored per
//             second, from the first send until logd counts the last one.
//   delivery: the stored logs sent by logd to a loopback receiver over UDP,
//             then over TCP (each server's cursor set back to the start of the
//             store): logs sent per second from logd's start until the last.
#pragma once

#include <string>

namespace zr::bench {

inline constexpr const char *kLogdChildFlag = "--zr-logd-child";

struct LogdRate {
    bool ok = false;
    std::string note;          // why not, when not
    unsigned long long logs = 0;
    double seconds = 0;
    unsigned long long waits = 0;     // sends that found the FIFO full and were made again
    unsigned long long received = 0;  // delivery: what the receiver got (UDP may drop)
    double per_second() const { return seconds > 0 ? static_cast<double>(logs) / seconds : 0; }
};

struct LogdRates {
    LogdRate floor, intake, udp, tcp;
};

// Runs the children: `logs` plain logs each.
LogdRates run_logd_rates(unsigned long long logs);

// The child's main: argv is {exe, kLogdChildFlag, "floor" or "logd", logs}.
int logd_child(int argc, char **argv);

}  // namespace zr::bench
