// Helpers for the session log suites: the format callback called with a real
// argument list, records built field by field, and readable record comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "syslog/format/traffic/traffic_record.hpp"
#include "zr_syslog.h"

namespace zr::test {

// The local texts print local time; the suites run in UTC.
inline void use_utc() {
    setenv("TZ", "UTC", 1);
    tzset();
}

// The session format callback over the arguments given here.
inline int format_session(uint32_t log_id, char *buf, int size, uint32_t *private_len, ...) {
    va_list ap;
    va_start(ap, private_len);
    const int rc = zr_syslog_traffic_session_log_format(log_id, buf, size, private_len, "ignored %d", ap);
    va_end(ap);
    return rc;
}

inline TrafficRecord zero_record() {
    TrafficRecord r;
    std::memset(&r, 0, sizeof r);
    return r;
}

template <size_t N>
void set_text(char (&field)[N], const char *text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, strnlen(text, N - 1));
}

inline void set_ipv4(uint8_t (&addr)[16], uint32_t host_order) { std::memcpy(addr, &host_order, 4); }

// The text area a traffic format callback writes into, filled with 'x' first,
// and what the callback left there: the record, then its text.
struct TrafficArea {
    std::vector<char> buf = std::vector<char>(ZR_LOG_TEXT_SIZE, 'x');
    uint32_t private_len = 0;

    TrafficRecord record() const {
        TrafficRecord r;
        std::memcpy(&r, buf.data(), sizeof r);
        return r;
    }
    std::string text() const { return std::string(buf.data() + ZR_TRAFFIC_LOG_HDR_SIZE); }
};

// Compares two records byte by byte and names the first differing offset.
inline void expect_same_record(const TrafficRecord &got, const TrafficRecord &want) {
    const auto *g = reinterpret_cast<const uint8_t *>(&got);
    const auto *w = reinterpret_cast<const uint8_t *>(&want);
    for (size_t i = 0; i < sizeof got; ++i) {
        if (g[i] != w[i]) {
            ADD_FAILURE() << "records differ first at byte " << i << ": got " << int(g[i]) << ", want "
                          << int(w[i]);
            return;
        }
    }
}

}  // namespace zr::test
