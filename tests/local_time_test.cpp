// The local time cache against localtime_r: every field, the zone name pointer
// included, around every offset change from 1900 to 2100 and on the days
// around February 29th, in zones read from files (tzdata) and zones given as
// rules; after TZ changes; and from several threads at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_root.hpp"
#include "syslog/vocab/local_time_cache.hpp"

namespace {

// Sets TZ (null: unsets it) and calls tzset, as a program changing its zone
// does; the previous TZ comes back at the end.
class ZoneScope {
public:
    explicit ZoneScope(const char *tz)
    {
        if (const char *old = std::getenv("TZ")) saved_ = old, had_ = true;
        set(tz);
    }
    ~ZoneScope()
    {
        if (had_)
            set(saved_.c_str());
        else
            set(nullptr);
    }
    static void set(const char *tz)
    {
        if (tz != nullptr)
            setenv("TZ", tz, 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

std::string describe(const std::tm &t)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d wday %d yday %d dst %d off %ld %s",
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday,
                  t.tm_isdst, t.tm_gmtoff, t.tm_zone != nullptr ? t.tm_zone : "(no zone)");
    return buf;
}

// zr::local_time(t) is localtime_r(t); false (with the failure recorded) when not.
bool same_as_libc(time_t t)
{
    std::tm ours, libc;
    std::memset(&ours, 0x5a, sizeof ours);
    std::memset(&libc, 0x5a, sizeof libc);
    const std::tm *a = zr::local_time(t, &ours);
    const std::tm *b = localtime_r(&t, &libc);
    if (a == nullptr || b == nullptr) {
        EXPECT_EQ(a == nullptr, b == nullptr) << "t " << t;
        return a == nullptr && b == nullptr;
    }
    const bool same = ours.tm_sec == libc.tm_sec && ours.tm_min == libc.tm_min && ours.tm_hour == libc.tm_hour &&
                      ours.tm_mday == libc.tm_mday && ours.tm_mon == libc.tm_mon && ours.tm_year == libc.tm_year &&
                      ours.tm_wday == libc.tm_wday && ours.tm_yday == libc.tm_yday &&
                      ours.tm_isdst == libc.tm_isdst && ours.tm_gmtoff == libc.tm_gmtoff &&
                      ours.tm_zone == libc.tm_zone;
    EXPECT_TRUE(same) << "t " << t << "\n  ours " << describe(ours) << "\n  libc " << describe(libc);
    return same;
}

// What tells one span of a zone from the next.
struct Offset {
    long gmtoff;
    int isdst;
    const char *zone;
    bool operator==(const Offset &) const = default;
};
Offset offset_at(time_t t)
{
    std::tm tm;
    localtime_r(&t, &tm);
    return {tm.tm_gmtoff, tm.tm_isdst, tm.tm_zone};
}

constexpr time_t kYear1900 = -2208988800;
constexpr time_t kYear2100 = 4102444800;
constexpr time_t kDay = 86400;

// Walks 1900-2100 in steps of a day and an hour, in the order a log stream
// would (forward, so the thread's span is used), checking each step; every
// change of offset, flag or name is found to the second and checked around it.
// Returns the changes found.
int check_changes_and_steps()
{
    int changes = 0;
    time_t before = kYear1900;
    Offset known = offset_at(before);
    for (time_t t = kYear1900 + kDay + 3600; t < kYear2100; t += kDay + 3600) {
        if (!same_as_libc(t)) return changes;
        const Offset now = offset_at(t);
        if (now == known) {
            before = t;
            continue;
        }
        time_t lo = before, hi = t;  // offset_at(lo) is `known`, offset_at(hi) is not
        while (hi - lo > 1) {
            const time_t mid = lo + (hi - lo) / 2;
            (offset_at(mid) == known ? lo : hi) = mid;
        }
        for (time_t d : {-3601, -2, -1, 0, 1, 2, 3600})
            if (!same_as_libc(hi + d)) return changes;
        ++changes;
        before = t;
        known = now;
    }
    return changes;
}

// Every hour of the two days around February 29th (or March 1st) and New
// Year, in years with and without a leap day.
void check_leap_days()
{
    struct Day {
        int year, month, day;
    };
    for (const Day d : {Day{1900, 2, 28}, Day{1996, 2, 28}, Day{2000, 2, 28}, Day{2023, 2, 28}, Day{2024, 2, 28},
                        Day{2024, 12, 31}, Day{2100, 2, 28}}) {
        std::tm utc{};
        utc.tm_year = d.year - 1900;
        utc.tm_mon = d.month - 1;
        utc.tm_mday = d.day;
        const time_t midnight = timegm(&utc);
        for (time_t h = -14; h <= 40; ++h)
            for (time_t s : {-1, 0})
                if (!same_as_libc(midnight + h * 3600 + s)) return;
    }
}

struct ZoneCase {
    const char *tz;
    bool file;        // a zone file of tzdata, else a rule
    int min_changes;  // offset changes 1900-2100 at least (proves the walk saw them)
    bool spans = true;  // the zone's data is read here (else every time goes to localtime_r)
};

TEST(LocalTime, SameAsLocaltimeAcrossEveryChangeAndLeapDay)
{
    const ZoneCase zones[] = {
        {"Europe/Berlin", true, 100},                   // DST, tzdata footer after 2037
        {"America/New_York", true, 200},
        {"Australia/Sydney", true, 150},                // southern: DST across the new year
        {"Africa/Casablanca", true, 150},               // a month without DST in Ramadan, listed to 2087
        {"Europe/Dublin", true, 150},                   // daylight flag in winter (negative DST)
        {"Australia/Lord_Howe", true, 100},             // half-hour DST
        {"America/St_Johns", true, 150},                // -3:30
        {"Asia/Kolkata", true, 3},
        {"Pacific/Apia", true, 5},                      // skipped a whole day in 2011
        {"Asia/Shanghai", true, 10},                    // DST until 1991 only
        {"UTC", true, 0},
        {"right/Europe/Berlin", true, 100, false},      // leap seconds: localtime_r every time
        {"CST-8", false, 0},                             // rules, no zone file
        {"EST5EDT4,M3.2.0,M11.1.0", false, 200},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", false, 200},
        {"<+0330>-3:30", false, 0},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", false, 200}, // change at a negative time of day
        {"XXX3YYY,J60/25,300/1:30:15", false, 200},      // Julian day (no leap day), day of year, beyond 24 h
    };
    for (const ZoneCase &z : zones) {
        SCOPED_TRACE(z.tz);
        if (z.file) {
            const std::string file = std::string("/usr/share/zoneinfo/") + z.tz;
            ASSERT_EQ(access(file.c_str(), R_OK), 0) << file << ": the tests need the tzdata zone files";
        }
        ZoneScope zone(z.tz);
        const zr::LocalTimeCounts before = zr::local_time_counts();
        EXPECT_GE(check_changes_and_steps(), z.min_changes);
        check_leap_days();
        // The walk converts forward: nearly every time falls in the span of the one before.
        const zr::LocalTimeCounts after = zr::local_time_counts();
        const auto from_span = after.from_span - before.from_span;
        const auto from_libc = after.from_libc - before.from_libc;
        if (z.spans)
            EXPECT_GT(from_span, 9 * from_libc) << from_span << " from the span, " << from_libc << " from localtime_r";
        else
            EXPECT_EQ(from_span, 0u);
    }
}

TEST(LocalTime, FollowsTzChangesAndTzset)
{
    const time_t summer = 1719835200;  // 2024-07-01 12:00 UTC
    const time_t winter = 1704110400;  // 2024-01-01 12:00 UTC
    ZoneScope zone("Europe/Berlin");
    std::tm t;
    ASSERT_NE(zr::local_time(summer, &t), nullptr);
    EXPECT_EQ(t.tm_hour, 14);
    EXPECT_TRUE(same_as_libc(winter));

    ZoneScope::set("Asia/Tokyo");
    ASSERT_NE(zr::local_time(summer, &t), nullptr);
    EXPECT_EQ(t.tm_hour, 21);
    EXPECT_TRUE(same_as_libc(summer));

    // Another variable added (the environment may move), then TZ unset: /etc/localtime.
    setenv("ZR_LOCAL_TIME_TEST", "1", 1);
    EXPECT_TRUE(same_as_libc(summer));
    ZoneScope::set(nullptr);
    EXPECT_TRUE(same_as_libc(summer));
    EXPECT_TRUE(same_as_libc(winter));
    unsetenv("ZR_LOCAL_TIME_TEST");

    // TZ put into the environment as the program's own text, then changed in place.
    static char entry[] = "TZ=America/Chicago\0\0\0\0\0\0\0\0";
    putenv(entry);
    tzset();
    ASSERT_NE(zr::local_time(summer, &t), nullptr);
    EXPECT_EQ(t.tm_hour, 7);
    std::strcpy(entry, "TZ=Europe/Lisbon");
    tzset();
    ASSERT_NE(zr::local_time(summer, &t), nullptr);
    EXPECT_EQ(t.tm_hour, 13);
    EXPECT_TRUE(same_as_libc(winter));
    ZoneScope::set("Europe/Berlin");  // the environment's own copy again, before `entry` goes
}

// The C library reads a zone file again when TZ changes; so does the cache,
// when it finds localtime_r disagreeing with the file as read before.
TEST(LocalTime, ReadsAReplacedZoneFileAgain)
{
    namespace fs = std::filesystem;
    const zr::test::TempRoot root;
    const std::string zone = root.at("/zone");
    const std::string same_zone = root.at("//zone");  // another TZ value for the same file
    fs::copy_file("/usr/share/zoneinfo/Europe/Berlin", zone);
    const std::string tz = ":" + zone, other_tz = ":" + same_zone;
    const time_t summer = 1719835200;  // 2024-07-01 12:00 UTC

    ZoneScope scope(tz.c_str());
    std::tm t;
    ASSERT_NE(zr::local_time(summer, &t), nullptr);
    EXPECT_EQ(t.tm_hour, 14);

    // The file replaced by another zone; the library reads it for the other TZ value, then for the first again.
    fs::copy_file("/usr/share/zoneinfo/Asia/Tokyo", zone + ".new");
    fs::rename(zone + ".new", zone);
    ZoneScope::set(other_tz.c_str());
    EXPECT_TRUE(same_as_libc(summer));
    ZoneScope::set(tz.c_str());
    EXPECT_TRUE(same_as_libc(summer));  // a time outside the span: localtime_r, then the file read again
    ASSERT_NE(zr::local_time(summer, &t), nullptr);
    EXPECT_EQ(t.tm_hour, 21);
    const zr::LocalTimeCounts before = zr::local_time_counts();
    EXPECT_TRUE(same_as_libc(summer + 60));
    EXPECT_EQ(zr::local_time_counts().from_span, before.from_span + 1);  // and its spans trusted
}

TEST(LocalTime, EachThreadKeepsItsOwnSpan)
{
    ZoneScope zone("America/New_York");
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] {
            // Each thread walks its own stretch, crossing the changes of a decade.
            const time_t from = 946684800 + static_cast<time_t>(i) * 10 * 365 * kDay;
            for (time_t t = from; t < from + 10 * 365 * kDay; t += 7 * 3600 + 13)
                if (!same_as_libc(t)) return;
        });
    for (auto &th : threads) th.join();
}

}  // namespace
