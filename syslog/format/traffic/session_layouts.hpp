// The argument layouts of the session log ids and the walker that reads a
// daemon's argument list into a session record.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <span>

#include "syslog/format/traffic/traffic_record.hpp"

namespace zr {

// Every session log id, in registration order.
std::span<const uint32_t> session_log_ids();

// Reads the arguments of log_id in its layout's order into rec (which the
// caller has zeroed). An id without a layout reads nothing.
void read_session_arguments(uint32_t log_id, TrafficRecord &rec, va_list ap);

// Reads the ACL-profile layout into rec.
void read_acl_profile_arguments(TrafficRecord &rec, va_list ap);

}  // namespace zr
