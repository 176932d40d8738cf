// The log daemon's path for its own logs.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace zr {

// Composes a plain-text record (no format callback, clock time, no counters) and
// hands it, unpadded, to the self log handler. The text length with its newline
// and without the NUL, or -1 (no handler, no clock, no text).
int send_to_self(uint32_t log_id, const char *fmt, va_list ap);

}  // namespace zr
