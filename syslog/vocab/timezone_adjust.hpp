// Broken-down local time shifted by a number of seconds, without a zone conversion.
#pragma once

#include <cstdint>
#include <ctime>

namespace zr {

// Days of month0 (0 = January) in tm_year (years since 1900).
int month_days(int month0, int64_t tm_year);

// Brings a 0-based day of month into its month (stepping months and years).
// False, and t unchanged, when the year leaves the int range.
bool normalise_day0(std::tm &t);

// Shifts t by seconds (>= 0) forwards (direction > 0) or backwards (direction < 0).
// Weekday, day of year and the other members stay. False, and t unchanged, when
// the result is not representable.
bool shift_local_time(std::tm &t, int64_t seconds, int direction);

}  // namespace zr
