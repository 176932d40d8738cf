// The local time of one instant from the local time of another: the difference
// applied field by field, then the calendar normalised.
#include "syslog/vocab/timezone_adjust.hpp"

#include <climits>

#include "zr_syslog_timezone.h"

namespace zr {
namespace {

// Computes a local time by moving an existing broken-down time a number of seconds, without asking
// the C library for a zone conversion. The shift is split into days, hours, minutes and seconds;
// the clock fields are added or subtracted with carry, and the days go into a wide Calendar that
// is normalised and then stored back. Storing is the one step that can find the year out of range,
// so callers' fields are written only after it has been checked. The exported functions at the end
// add null checks and turn the result into 0 or -1.
constexpr int64_t kDaysPer400Years = 146097;  // the Gregorian cycle: months repeat exactly

// Takes the full year, not years since 1900: 1900 is not a leap year, 2000 is.
constexpr bool is_leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Day of month (0-based), month and year as wide numbers while they move.
struct Calendar {
    // May be negative or run past the month's end until normalise has brought it back.
    int64_t day0;
    int64_t month;  // 0..11 once folded
    // Wide enough to step past the int range without overflow, so that store can detect it
    // afterwards.
    int64_t year;   // years since 1900
};

// Brings month into 0..11 and moves the whole years into year. Division truncates towards zero, so
// a negative remainder needs one more year taken off: month -1 gives 0 years and remainder -1,
// which becomes month 11 of the year before.
void fold_month(Calendar &c)
{
    int64_t years = c.month / 12;
    c.month %= 12;
    if (c.month < 0) {
        c.month += 12;
        --years;
    }
    c.year += years;
}

// The month must be folded first, since month_days uses it as an array index.
void normalise(Calendar &c)
{
    fold_month(c);
    // Whole 400-year cycles first, so a far-off shift costs no more than a near one.
    if (c.day0 >= kDaysPer400Years || c.day0 <= -kDaysPer400Years) {
        // Truncation keeps the sign, so this serves both directions and leaves less than one cycle
        // either way. A day0 of 300000 gives 2 cycles: 7806 days remain and the year moves by 800.
        const int64_t cycles = c.day0 / kDaysPer400Years;
        c.day0 -= cycles * kDaysPer400Years;
        c.year += cycles * 400;
    }
    // Days count from 0, so a day0 equal to the month's length is already the first of the next
    // month: 31 in January becomes 0 in February.
    while (c.day0 >= month_days(static_cast<int>(c.month), c.year)) {
        c.day0 -= month_days(static_cast<int>(c.month), c.year);
        if (++c.month == 12) {
            c.month = 0;
            ++c.year;
        }
    }
    while (c.day0 < 0) {
        // Going back, the month is stepped before its length is added, because the days borrowed
        // belong to the earlier month. Day -1 of March 2024 becomes -1 + 29 = 28 in February, the
        // 29th.
        if (--c.month < 0) {
            c.month = 11;
            --c.year;
        }
        c.day0 += month_days(static_cast<int>(c.month), c.year);
    }
}

// day_base is what turns the 0-based day into the caller's numbering, 0 or 1. After normalise only
// the year can fail to fit an int, and it is tested before the first write so that a failure
// leaves t as it was.
bool store(const Calendar &c, std::tm &t, int64_t day_base)
{
    if (c.year < INT_MIN || c.year > INT_MAX) return false;
    t.tm_mday = static_cast<int>(c.day0 + day_base);
    t.tm_mon = static_cast<int>(c.month);
    t.tm_year = static_cast<int>(c.year);
    return true;
}

}  // namespace

// month0 must be 0..11; it is not checked here, and normalise keeps to that range by folding
// first.
int month_days(int month0, int64_t tm_year)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month0 == 1 && is_leap(tm_year + 1900)) return 29;
    return kDays[month0];
}

// Both the incoming and the outgoing tm_mday count from 0, unlike the usual struct tm. A tm_mday
// of 31 in January comes back as 0 in February.
bool normalise_day0(std::tm &t)
{
    Calendar c{t.tm_mday, t.tm_mon, t.tm_year};
    normalise(c);
    return store(c, t, 0);
}

// Expects clock fields already in their normal ranges, because each field passes on at most one
// carry or borrow.
bool shift_local_time(std::tm &t, int64_t seconds, int direction)
{
    if (direction == 0) return true;
    // Only the sign of direction counts (negating INT_MIN itself is undefined).
    direction = direction > 0 ? 1 : -1;
    // A negative shift is turned into a positive one in the opposite direction. INT64_MIN has no
    // positive counterpart and is refused.
    if (seconds < 0) {
        if (seconds == INT64_MIN) return false;
        seconds = -seconds;
        direction = -direction;
    }
    // For example, 100000 seconds are 1 day, 3 hours, 46 minutes and 40 seconds.
    const int64_t days = seconds / 86400;
    const int64_t hours = seconds % 86400 / 3600;
    const int64_t minutes = seconds % 3600 / 60;
    const int64_t secs = seconds % 60;

    // All work is done on a copy, which also keeps the members that the shift does not touch; t is
    // replaced only once the result is known to fit.
    std::tm r = t;
    Calendar c{static_cast<int64_t>(t.tm_mday) - 1, t.tm_mon, t.tm_year};
    if (direction > 0) {
        // From 23:59:30, 45 seconds forwards give second 75, so 15 with a carry; minute 60, so 0
        // with a carry; and hour 24, so 0 with the day moved on by one.
        int64_t sec = t.tm_sec + secs;
        int64_t carry = sec > 59 ? 1 : 0;
        r.tm_sec = static_cast<int>(sec % 60);
        int64_t min = t.tm_min + carry + minutes;
        carry = min > 59 ? 1 : 0;
        r.tm_min = static_cast<int>(min % 60);
        int64_t hour = t.tm_hour + carry + hours;
        if (hour > 23) ++c.day0;
        r.tm_hour = static_cast<int>(hour % 24);
        c.day0 += days;
    } else {
        // The mirror of the forward case: from 00:00:10, 20 seconds back give second 50, minute 59
        // and hour 23 of the previous day, each borrow passing to the next larger field.
        int64_t sec = t.tm_sec - secs;
        int64_t borrow = 0;
        if (sec < 0) {
            borrow = 1;
            sec += 60;
        }
        r.tm_sec = static_cast<int>(sec);
        int64_t min = t.tm_min - borrow - minutes;
        borrow = 0;
        if (min < 0) {
            borrow = 1;
            min += 60;
        }
        r.tm_min = static_cast<int>(min);
        int64_t hour = t.tm_hour - borrow - hours;
        if (hour < 0) {
            --c.day0;
            hour += 24;
        }
        r.tm_hour = static_cast<int>(hour);
        c.day0 -= days;
    }
    normalise(c);
    // The base of 1 restores the day that was subtracted when the calendar was filled.
    if (!store(c, r, 1)) return false;
    t = r;
    return true;
}

}  // namespace zr

extern "C" {

// Uses the 0-based day of normalise_day0. Returns 0 on success and -1 for a null pointer or a year
// outside the int range.
ZR_API int zr_adjustdaytime(struct tm *t)
{
    if (t == nullptr) return -1;
    return zr::normalise_day0(*t) ? 0 : -1;
}

// The sign of seconds and that of direction combine: -60 with direction -1 moves one minute
// forwards. Direction 0 succeeds and changes nothing.
ZR_API int zr_adjustlocaltime(struct tm *t, long seconds, int direction)
{
    if (t == nullptr) return -1;
    return zr::shift_local_time(*t, seconds, direction) ? 0 : -1;
}

// Derives the local time of target from a known pair of instant and local time: with
// reference_time 1000 and target 4600 the result is reference plus one hour. The zone members come
// from reference unchanged, so both instants need to share one UTC offset. If the shift fails, out
// is left holding the copy of reference.
ZR_API int zr_syslog_adjust_localtime(struct tm *out, time_t target, const struct tm *reference,
                                      time_t reference_time)
{
    if (out == nullptr || reference == nullptr) return -1;
    *out = *reference;
    int64_t d = 0;
    // The two times may lie so far apart that their difference does not fit 64 bits; that is
    // reported as a failure instead of wrapping.
    if (__builtin_sub_overflow(static_cast<int64_t>(target), static_cast<int64_t>(reference_time), &d)) {
        return -1;
    }
    if (d == 0) return 0;
    // An earlier target gives a negative d, which shift_local_time turns into a backward shift
    // itself, so the direction is always 1 here.
    return zr::shift_local_time(*out, d, 1) ? 0 : -1;
}

}  // extern "C"
