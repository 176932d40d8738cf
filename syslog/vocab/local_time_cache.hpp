// Local time of record times without the C library's process-wide time zone
// lock: the one conversion every log family uses.
#pragma once

#include <ctime>

namespace zr {

// What localtime_r(&t, out) gives, field for field (tm_zone the very pointer
// it would store): out, or null where localtime_r fails.
//
// Each thread keeps the span between two transitions of the zone that holds
// its last converted time (UTC offset, daylight flag, abbreviation), learnt
// from one localtime_r call and the zone's own data read as the C library
// reads it. Times inside the span are broken down here; a time outside it, or
// a different TZ value (it is read at every call, as tzset reads it), goes
// through localtime_r again. A span is kept only when the zone's data and
// localtime_r agree on it; where the data is not read here (leap seconds, a
// rule only the C library knows) every time goes through localtime_r.
//
// A zone file replaced while the program runs is read again when a conversion
// outside the thread's span finds localtime_r disagreeing with the file read
// before (the C library itself reads the file again only at tzset).
std::tm *local_time(time_t t, std::tm *out);

// How the calling thread's conversions were answered so far.
struct LocalTimeCounts {
    unsigned long long from_span;  // broken down here
    unsigned long long from_libc;  // through localtime_r
};
LocalTimeCounts local_time_counts();

}  // namespace zr
