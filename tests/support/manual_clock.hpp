// A clock the test moves by hand, with the contract of time(2): hand
// manual_clock to zr_syslog_set_timestamp_cb (or the report clock) and set
// ManualClock::now.
#pragma once

#include <atomic>
#include <ctime>

namespace zr::test {

struct ManualClock {
    static inline std::atomic<time_t> now{1700000000};
};

inline time_t manual_clock(time_t *out)
{
    time_t t = ManualClock::now.load();
    if (out) *out = t;
    return t;
}

}  // namespace zr::test
