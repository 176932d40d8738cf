// The local time adjustment over arbitrary broken-down times and instants, as
// the reformatters use it on the times of stored records.
//
// Covers: zr_syslog_adjust_localtime, zr_adjustlocaltime, zr_adjustdaytime.
// A result of 0 leaves every member it moves within its range (seconds 0-59,
// minutes 0-59, hours 0-23, day of month within its month, month 0-11) when
// the time given was within range; a shift forwards and back again by the
// same seconds gives the time given; -1 leaves the output as the contract says.
//
// Input: a byte choosing the function, a struct tm's nine int members, two
// 64-bit numbers (instants or seconds) and an int direction.
#include <cstring>

#include "support/fuzz_input.hpp"
#include "support/fuzz_setup.hpp"
#include "syslog/vocab/timezone_adjust.hpp"

using namespace zr::fuzz;

namespace {

[[noreturn]] void fail(const char *what, const std::tm &t)
{
    std::fprintf(stderr, "%s: %d-%d-%d %d:%d:%d\n", what, t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min,
                 t.tm_sec);
    std::abort();
}

std::tm read_tm(Input &in)
{
    std::tm t{};
    t.tm_sec = in.take<int32_t>();
    t.tm_min = in.take<int32_t>();
    t.tm_hour = in.take<int32_t>();
    t.tm_mday = in.take<int32_t>();
    t.tm_mon = in.take<int32_t>();
    t.tm_year = in.take<int32_t>();
    t.tm_wday = in.take<int32_t>();
    t.tm_yday = in.take<int32_t>();
    t.tm_isdst = in.take<int32_t>();
    return t;
}

bool in_range(const std::tm &t)
{
    return t.tm_sec >= 0 && t.tm_sec <= 59 && t.tm_min >= 0 && t.tm_min <= 59 && t.tm_hour >= 0 && t.tm_hour <= 23 &&
           t.tm_mon >= 0 && t.tm_mon <= 11 && t.tm_mday >= 1 && t.tm_mday <= zr::month_days(t.tm_mon, t.tm_year);
}

bool same_time(const std::tm &a, const std::tm &b)
{
    return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour && a.tm_mday == b.tm_mday &&
           a.tm_mon == b.tm_mon && a.tm_year == b.tm_year;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    const uint8_t which = in.take<uint8_t>();
    const std::tm given = read_tm(in);
    const int64_t first = in.take<int64_t>(), second = in.take<int64_t>();
    const int direction = in.take<int32_t>();
    const bool valid = in_range(given);

    switch (which % 3) {
    case 0: {
        std::tm out{};
        const int rc = zr_syslog_adjust_localtime(&out, static_cast<time_t>(first), &given, static_cast<time_t>(second));
        if (rc == 0 && valid && !in_range(out)) fail("adjusted time out of range", out);
        break;
    }
    case 1: {
        std::tm t = given;
        const int rc = zr_adjustlocaltime(&t, static_cast<long>(first), direction);
        if (rc != 0) {
            if (!same_time(t, given)) fail("refused shift changed the time", t);
            break;
        }
        if (valid && !in_range(t)) fail("shifted time out of range", t);
        // Back by the same seconds: the time given (when both shifts are representable).
        if (valid && direction != 0 && zr_adjustlocaltime(&t, static_cast<long>(first), direction > 0 ? -1 : 1) == 0 &&
            !same_time(t, given))
            fail("a shift and its reverse do not cancel", t);
        break;
    }
    case 2: {
        std::tm t = given;
        const int rc = zr_adjustdaytime(&t);
        if (rc != 0 && !same_time(t, given)) fail("refused normalisation changed the time", t);
        if (rc == 0 && t.tm_mon >= 0 && t.tm_mon <= 11 &&
            (t.tm_mday < 0 || t.tm_mday >= zr::month_days(t.tm_mon, t.tm_year)))
            fail("day not brought into its month", t);
        if (rc == 0 && (t.tm_mon < 0 || t.tm_mon > 11)) fail("month out of range", t);
        break;
    }
    }
    return 0;
}
