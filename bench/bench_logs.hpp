// The logs the benchmarks send and render: a plain 120-byte message, a traffic
// session end log, a source NAT log and a threat log, each sent the way a
// daemon sends it.
#pragma once

#include <cstdint>
#include <string>

#include "zr_syslog.h"

namespace benchmark {
class State;
}

namespace zr::bench {

constexpr uint32_t kPlainLogId = 0x4304023a;    // a plain-text log id: no format callback
constexpr uint32_t kSessionLogId = 0x44243633;  // long-lifetime session end (layout 3)
constexpr uint32_t kNatLogId = 0x4608362f;      // source NAT, IPv4 (its own format callback)
constexpr uint32_t kThreatLogId = 0x54049401;   // threat log carrying its record pointer

// The plain message: 120 printable bytes.
const std::string &plain_message();

// vsnprintf into a text area of the calling thread (ZR_LOG_TEXT_SIZE bytes), as
// the composer formats a plain message; vsnprintf's result.
int format_text(const char *fmt, ...) ZR_PRINTF(1, 2);

// One log each, through zr_syslog; the result of zr_syslog.
int send_plain();
int send_session();
int send_nat();
int send_threat();

// The threat record the threat log carries (filled once).
const zr_threat_log_hdr_t &threat_record();

// A copy of the record the calling thread composed last, and its length on the FIFO.
struct SentRecord {
    zr_log_record_t rec;
    uint32_t length;
};
// Sends one log with `send` and keeps what was composed.
void capture(int (*send)(), SentRecord &out);
// The record `send` composes, taken once from a real send and kept.
const SentRecord &record_of(int (*send)());

// A write hook that takes every record: zr_syslog then composes but writes
// nothing. Installed and removed around a benchmark (Setup/Teardown).
int take_record(const void *record, uint32_t length);
void install_take_hook(const benchmark::State &);
void remove_take_hook(const benchmark::State &);

}  // namespace zr::bench
