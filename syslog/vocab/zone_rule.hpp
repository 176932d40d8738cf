// A POSIX time zone rule ("CST-8", "CET-1CEST,M3.5.0,M10.5.0/3"): the TZ value
// of a zone without a zone file, and the footer of a zone file, which rules the
// times after its last transition. Read and applied as the C library does, so
// that the local time cache predicts exactly what localtime_r answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr {

struct ZoneRule {
    // The day and time of one change, counted in the local time before it.
    struct Change {
        enum class Kind : uint8_t { julian_no_leap, day_of_year, month_week_day };
        Kind kind = Kind::day_of_year;
        uint16_t day = 0;    // Jn: 1-365; n: 0-365; Mm.w.d: the weekday 0-6
        uint16_t week = 0;   // Mm.w.d: 1-5 (5: the last)
        uint16_t month = 0;  // Mm.w.d: 1-12
        int32_t secs = 0;    // time of day of the change, seconds (may be negative or beyond a day)
    };

    std::string std_name;
    std::string dst_name;  // the standard name when the zone has no daylight time
    long std_offset = 0;   // seconds east of UTC
    long dst_offset = 0;
    bool has_dst = false;
    Change dst_start;  // into daylight time, in standard time
    Change dst_end;    // back to standard time, in daylight time

    // The instant of a change in a year (Gregorian, e.g. 2024): the library's
    // computation, including that it takes any year before 1971 as 1970.
    static int64_t change_time(const Change &c, long offset_before, int year);
};

// Reads a rule. False for a text that is no rule, or one that this reader does
// not follow exactly (a daylight name without rules, which takes its rules from
// the "posixrules" file, or anything off the rule grammar): the caller then
// leaves the conversion to the C library.
bool parse_zone_rule(std::string_view text, ZoneRule &out);

}  // namespace zr
