// The zone table and its lookups, and the local time shift across month, leap-day
// and year ends.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <string>

#include "zr_syslog_timezone.h"

namespace {

// Checks the zone table through its accessors, then moves calendar times by a number of seconds
// through three functions. zr_syslog_adjust_localtime shifts a copy of a reference time by the
// difference of two time_t values, zr_adjustlocaltime shifts one in place by seconds and a
// direction, and zr_adjustdaytime only carries a day that has run past its month. make_tm builds
// the inputs and show turns results into text, so a failure reads as a date. The tests only read
// the zone table and keep their times in local variables, so they can run in any order.
TEST(ZoneTable, HandedOutWholeWithIrregularRowsAsTabled)
{
    const zr_zone_info_t *zones = nullptr;
    // These two checks are fatal because the rest of the test reads through zones. The count is
    // written as 90 so that a row added or dropped shows up here, and the pointer must be the
    // table itself, not a copy.
    ASSERT_EQ(get_system_timezone(&zones), 90);
    ASSERT_EQ(zones, &g_zone_info[0]);
    EXPECT_EQ(get_system_timezone(nullptr), -1);

    // A row's zone_index equals its position, which is what lets the rows below be picked by
    // subscript.
    for (uint32_t i = 0; i < ZR_ZONE_COUNT; ++i) EXPECT_EQ(zones[i].zone_index, i);

    // One expected row, with the texts in the order zone_key, zone_display, zone_description,
    // zone_short, zone_tz. The offset is in seconds: -43200 is twelve hours behind UTC.
    struct Row {
        uint32_t index;
        int32_t offset;
        const char *key, *display, *description, *short_name, *tz;
    };
    // The columns are independent and pinned as they stand, so none may be worked out from
    // another. Row 67 holds 25200, seven hours, beside a display text of GMT+08:00, and rows 62
    // and 64 share one zone_tz, so that name does not identify a row.
    const Row rows[] = {
        {0, -43200, "dateline", "(GMT-12:00)Dateline Standard Time", "International Date Line West", "dateline",
         "Etc/GMT+12"},
        {5, -28800, "alaska", "(GMT-09:00)Alaska", "Alaska", "Alaska", "America/Anchorage"},
        {6, -25200, "us-pacific", "(GMT-08:00)Pacific Time(US and Canada)", "Pacific Time (US and Canada); Tijuana",
         "US-Pacific", "America/Los_Angeles"},
        {19, -14400, "sa-western", "(GMT-04:30)Caracas", "Caracas", "SA-Western", "America/Caracas"},
        {29, -3600, "cape-verde-islands", "(GMT-01:00)Cape Verde Islands", "Cape Verde Islands", "Cape-Verde-Islands",
         "Atlantic/Cape_verde"},
        {43, 7200, "istanbul", "(GMT+02:00)Istanbul", "Istanbul", "Istanbul", "Europe/Athens"},
        {45, 14400, "russia", "(GMT+04:00)Moscow, St. Petersburg, Volgograd", "Moscow,St. Petersburg,Volgograd",
         "Russia", "Europe/Moscow"},
        {56, 18000, "tashkent", "(GMT+05:00)Tashkent", "tashkent", "Tashkent", "Asia/Tashkent"},
        {62, 21600, "astana", "(GMT+06:00)Astana", "Astana", "Astana", "Asia/Almaty"},
        {64, 21600, "northcentral-asia", "(GMT+06:00)Almaty", "Almaty", "Northcentral-Asia", "Asia/Almaty"},
        {67, 25200, "north-asia", "(GMT+08:00)Krasnoyarsk", "Krasnoyarsk", "North-Asia", "Asia/Krasnoyarsk"},
        {88, 46800, "tonga", "(GMT+13:00)Nuku'alofa", "Nuku'alofa", "Tonga", "Pacific/Tongatapu"},
        {89, 50400, "kiritimati", "(GMT+14:00)Kiritimati", "Kiritimati", "Kiritimati", "Pacific/Kiritimati"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.index);
        const zr_zone_info_t &z = zones[r.index];
        EXPECT_EQ(z.utc_offset, r.offset);
        EXPECT_STREQ(z.zone_key, r.key);
        EXPECT_STREQ(z.zone_display, r.display);
        EXPECT_STREQ(z.zone_description, r.description);
        EXPECT_STREQ(z.zone_short, r.short_name);
        EXPECT_STREQ(z.zone_tz, r.tz);
    }
}

TEST(ZoneTable, UserDefinedZoneIsAnyNameOutsideTheKeys)
{
    // Each key in the table must give 0. Whatever is not a key gives 1, and that includes an empty
    // or null name, so callers get no separate error value for those.
    for (const auto &z : g_zone_info) EXPECT_EQ(is_usr_define_zone(z.zone_key), 0) << z.zone_key;
    EXPECT_EQ(is_usr_define_zone("China"), 1);
    EXPECT_EQ(is_usr_define_zone("china "), 1);
    EXPECT_EQ(is_usr_define_zone(""), 1);
    EXPECT_EQ(is_usr_define_zone(nullptr), 1);
}

TEST(ZoneTable, TzDataCopiedAsItIs)
{
    // Both arrays have one byte more than is copied, as a guard. The source holds 1 to 33, without
    // a zero, so a copy that stopped at a zero byte or started at the wrong place would differ;
    // 0xee is not among these values.
    unsigned char source[ZR_TZ_DATA_SIZE + 1], destination[ZR_TZ_DATA_SIZE + 1];
    for (unsigned i = 0; i < sizeof source; ++i) source[i] = static_cast<unsigned char>(i + 1);
    std::memset(destination, 0xee, sizeof destination);
    EXPECT_EQ(get_tz_data(source, nullptr, nullptr, nullptr, nullptr, nullptr, destination), 0);
    EXPECT_EQ(std::memcmp(destination, source, ZR_TZ_DATA_SIZE), 0);
    EXPECT_EQ(destination[ZR_TZ_DATA_SIZE], 0xee);  // 32 bytes, not one more

    std::memset(destination, 0xee, sizeof destination);
    // Without a source the call still returns 0 and leaves the destination alone, so success does
    // not mean that data was written.
    EXPECT_EQ(get_tz_data(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, destination), 0);
    EXPECT_EQ(destination[0], 0xee);
}

// Takes the year and month as a calendar shows them: 2024 and 2 are stored as tm_year 124 and
// tm_mon 1. Nothing is normalised, so a test gets the fields it asked for.
std::tm make_tm(int year, int mon, int mday, int hour, int min, int sec)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = mday;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    // Fixed markers that are not worked out from the date. The shift must hand them over
    // unchanged, and a recomputed value would stand out against them.
    t.tm_wday = 3;
    t.tm_yday = 42;
    t.tm_isdst = 0;
    t.tm_gmtoff = 28800;
    return t;
}

std::string show(const std::tm &t)
{
    // A year past 9999 simply takes more digits, which the 100000-year shift below relies on. The
    // text is copied into the returned string before buf goes away.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

TEST(AdjustLocaltime, AcrossMonthLeapDayAndYearEnds)
{
    struct Case {
        std::tm reference;
        long shift;
        const char *expected;
    };
    // The shifts are in seconds and may cross several boundaries at once. 90000 is a day and an
    // hour, so 28 February 23:30 passes through the 29th to 1 March 00:30. In the last negative
    // case 3723 seconds take 01:02:03 back to midnight, and 31 days then lead from 31 March to 29
    // February.
    const Case cases[] = {
        {make_tm(2024, 2, 28, 23, 30, 0), 3600, "2024-02-29 00:30:00"},
        {make_tm(2024, 2, 28, 23, 30, 0), 90000, "2024-03-01 00:30:00"},
        {make_tm(2023, 3, 1, 0, 10, 0), -900, "2023-02-28 23:55:00"},
        {make_tm(2024, 3, 1, 0, 10, 0), -900, "2024-02-29 23:55:00"},
        {make_tm(2024, 12, 31, 23, 59, 59), 1, "2025-01-01 00:00:00"},
        {make_tm(2025, 1, 1, 0, 0, 0), -1, "2024-12-31 23:59:59"},
        {make_tm(2100, 2, 28, 12, 0, 0), 86400, "2100-03-01 12:00:00"},  // divisible by 100: no leap day
        {make_tm(2000, 2, 28, 12, 0, 0), 86400, "2000-02-29 12:00:00"},  // divisible by 400: leap day
        {make_tm(2024, 1, 31, 10, 0, 0), 31L * 86400, "2024-03-02 10:00:00"},
        {make_tm(2024, 3, 31, 1, 2, 3), -(31L * 86400 + 3723), "2024-02-29 00:00:00"},
        {make_tm(2024, 6, 15, 12, 0, 0), 0, "2024-06-15 12:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(show(c.reference) + " shifted by " + std::to_string(c.shift));
        // Any base would do, since only the difference between the two instants counts. It need
        // not match the date in c.reference.
        const time_t ref_time = 1700000000;
        std::tm out;
        // Filled with junk so that a field the function forgets to write does not pass as a
        // plausible zero.
        std::memset(&out, 0x5a, sizeof out);
        ASSERT_EQ(zr_syslog_adjust_localtime(&out, ref_time + c.shift, &c.reference, ref_time), 0);
        EXPECT_EQ(show(out), c.expected);
        // Only the calendar and clock move; the rest is the reference's.
        EXPECT_EQ(out.tm_wday, c.reference.tm_wday);
        EXPECT_EQ(out.tm_yday, c.reference.tm_yday);
        EXPECT_EQ(out.tm_gmtoff, c.reference.tm_gmtoff);
        if (c.shift == 0) {
            // With no shift the result must equal the reference byte for byte, which also covers
            // fields not compared above, such as tm_isdst.
            EXPECT_EQ(std::memcmp(&out, &c.reference, sizeof out), 0);
        }
    }
}

// Without daylight saving the shift must agree with plain UTC arithmetic, for
// near and far instants alike (the far ones cross many 400-year cycles).
TEST(AdjustLocaltime, AgreesWithUtcArithmetic)
{
    // The third instant is 2024-02-29 23:59:59, so a shift of 1 must land on 1 March 00:00:00.
    const time_t references[] = {0, 951782400 /* 2000-02-29 */, 1709251199, 4102444800 /* 2100-01-01 */};
    // 2678400 is 31 days, 31622400 is a leap year of 366 days and 31536000 is a common year of
    // 365.
    const long long shifts[] = {1,         59,         60,          3599,        86399,      86400,
                                2678400,   31622400,   -1,          -86401,      -31536000,  123456789,
                                -987654321, 40000000000LL, -40000000000LL, 3155760000000LL /* 100000 years */};
    for (time_t ref_time : references) {
        for (long long shift : shifts) {
            SCOPED_TRACE(std::to_string(ref_time) + " + " + std::to_string(shift));
            std::tm reference, expected, out;
            // gmtime_r supplies both the starting point and the expected answer. Only the six
            // fields that show prints are compared, because tm_wday and tm_yday stay those of the
            // reference and would rightly differ from gmtime_r's.
            ASSERT_NE(gmtime_r(&ref_time, &reference), nullptr);
            const time_t target = ref_time + static_cast<time_t>(shift);
            ASSERT_NE(gmtime_r(&target, &expected), nullptr);
            ASSERT_EQ(zr_syslog_adjust_localtime(&out, target, &reference, ref_time), 0);
            EXPECT_EQ(show(out), show(expected));
        }
    }
}

// Only the sign of the direction counts, INT_MIN and INT_MAX included, with a
// negative shift turning it round (found by fuzzing: negating INT_MIN).
TEST(AdjustLocaltime, DirectionCountsByItsSign)
{
    // The size of the direction must not scale the shift: -3600 with -7 moves one hour forward,
    // not seven.
    const struct {
        long seconds;
        int direction;
        const char *expected;
    } cases[] = {
        {3600, INT_MAX, "2024-05-05 06:05:05"},  {3600, INT_MIN, "2024-05-05 04:05:05"},
        {-3600, INT_MIN, "2024-05-05 06:05:05"}, {-3600, INT_MAX, "2024-05-05 04:05:05"},
        {-3600, -7, "2024-05-05 06:05:05"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " in direction " + std::to_string(c.direction));
        // Built anew for each case, because zr_adjustlocaltime changes its argument in place.
        std::tm t = make_tm(2024, 5, 5, 5, 5, 5);
        ASSERT_EQ(zr_adjustlocaltime(&t, c.seconds, c.direction), 0);
        EXPECT_EQ(show(t), c.expected);
    }
}

TEST(AdjustLocaltime, StepsAndRefusals)
{
    // The normaliser alone works on a 0-based day.
    std::tm t = make_tm(2023, 12, 1, 0, 0, 0);
    t.tm_mday = 31;  // one past the last day of December
    ASSERT_EQ(zr_adjustdaytime(&t), 0);
    // The carry runs through month and year: day index 31 of December 2023 becomes index 0 of
    // January 2024. A caller holding an ordinary tm_mday has to subtract 1 before the call and add
    // it back afterwards.
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 0);

    std::tm u = make_tm(2024, 5, 5, 5, 5, 5);
    const std::tm before = u;
    EXPECT_EQ(zr_adjustlocaltime(&u, 999999, 0), 0);  // direction 0 changes nothing
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);

    // A shift whose year leaves the int range changes nothing and says so.
    EXPECT_EQ(zr_adjustlocaltime(&u, 0x7fffffffffffffffL, 1), -1);
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);

    std::tm out;
    // INT64_MIN minus 1 does not fit in 64 bits. Wrapped round, it would look like a huge forward
    // shift, so the call must refuse it.
    EXPECT_EQ(zr_syslog_adjust_localtime(&out, INT64_MIN, &before, 1), -1);  // difference overflows
    // The two instants are equal in these calls, so the null pointer alone accounts for the -1.
    EXPECT_EQ(zr_syslog_adjust_localtime(nullptr, 0, &before, 0), -1);
    EXPECT_EQ(zr_syslog_adjust_localtime(&out, 0, nullptr, 0), -1);
    EXPECT_EQ(zr_adjustlocaltime(nullptr, 1, 1), -1);
    EXPECT_EQ(zr_adjustdaytime(nullptr), -1);
}

}  // namespace
