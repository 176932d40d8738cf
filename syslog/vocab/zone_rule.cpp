// POSIX time zone rules, read and applied as the C library does.
#include "syslog/vocab/zone_rule.hpp"

namespace zr {
namespace {

constexpr int64_t kSecsPerDay = 86400;

// Days before each month (0-12), in a common and in a leap year.
constexpr uint16_t kMonthYearDay[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

constexpr bool is_leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A reader over the rule text that refuses what it does not know.
class RuleText {
public:
    explicit RuleText(std::string_view t) : t_(t) {}
    bool at_end() const { return at_ == t_.size(); }
    char peek() const { return at_ < t_.size() ? t_[at_] : '\0'; }
    bool take(char c)
    {
        if (peek() != c) return false;
        ++at_;
        return true;
    }

    // A zone name: three letters or more, or three characters or more of
    // letters, digits, '+' and '-' between '<' and '>'.
    bool name(std::string &out)
    {
        size_t end = at_;
        while (end < t_.size() && is_letter(t_[end])) ++end;
        if (end - at_ >= 3) {
            out.assign(t_.substr(at_, end - at_));
            at_ = end;
            return true;
        }
        if (!take('<')) return false;
        end = at_;
        while (end < t_.size() && (is_letter(t_[end]) || is_digit(t_[end]) || t_[end] == '+' || t_[end] == '-')) ++end;
        if (end - at_ < 3 || end == t_.size() || t_[end] != '>') return false;
        out.assign(t_.substr(at_, end - at_));
        at_ = end + 1;
        return true;
    }

    // An unsigned number of at most three digits.
    bool number(unsigned &out)
    {
        unsigned n = 0;
        size_t digits = 0;
        while (is_digit(peek()) && digits < 4) {
            n = n * 10 + static_cast<unsigned>(t_[at_++] - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3) return false;
        out = n;
        return true;
    }

    // hh[:mm[:ss]], each part as read.
    bool clock(unsigned &hh, unsigned &mm, unsigned &ss)
    {
        mm = ss = 0;
        if (!number(hh)) return false;
        if (take(':')) {
            if (!number(mm)) return false;
            if (take(':') && !number(ss)) return false;
        }
        return true;
    }

    // A UTC offset, [+-]hh[:mm[:ss]] west of UTC, as seconds east of it (the
    // library clamps hours to 24 and minutes and seconds to 59).
    bool offset(long &out)
    {
        const bool east = take('-');
        if (!east) take('+');
        unsigned hh, mm, ss;
        if (!clock(hh, mm, ss)) return false;
        const long value = static_cast<long>(ss < 59 ? ss : 59) + static_cast<long>(mm < 59 ? mm : 59) * 60 +
                           static_cast<long>(hh < 24 ? hh : 24) * 3600;
        out = east ? value : -value;
        return true;
    }

    // Jn, n or Mm.w.d, then an optional /time (default 02:00).
    bool change(ZoneRule::Change &c)
    {
        using Kind = ZoneRule::Change::Kind;
        unsigned a, b, d;
        if (take('J')) {
            if (!number(a) || a < 1 || a > 365) return false;
            c.kind = Kind::julian_no_leap;
            c.day = static_cast<uint16_t>(a);
        } else if (take('M')) {
            if (!number(a) || !take('.') || !number(b) || !take('.') || !number(d)) return false;
            if (a < 1 || a > 12 || b < 1 || b > 5 || d > 6) return false;
            c.kind = Kind::month_week_day;
            c.month = static_cast<uint16_t>(a);
            c.week = static_cast<uint16_t>(b);
            c.day = static_cast<uint16_t>(d);
        } else {
            if (!number(a) || a > 365) return false;
            c.kind = Kind::day_of_year;
            c.day = static_cast<uint16_t>(a);
        }
        c.secs = 2 * 3600;
        if (take('/')) {
            const bool negative = take('-');
            unsigned hh, mm, ss;
            if (!clock(hh, mm, ss)) return false;
            const int32_t secs = static_cast<int32_t>(hh * 3600 + mm * 60 + ss);
            c.secs = negative ? -secs : secs;
        }
        return true;
    }

private:
    std::string_view t_;
    size_t at_ = 0;
};

}  // namespace

int64_t ZoneRule::change_time(const Change &c, long offset_before, int year)
{
    // January 1st, 00:00 UTC of the year; the library counts every year before
    // 1971 from the epoch.
    int64_t t = 0;
    if (year > 1970) {
        const int64_t y = year;
        t = ((y - 1970) * 365 + ((y - 1) / 4 - 1970 / 4) - ((y - 1) / 100 - 1970 / 100) +
             ((y - 1) / 400 - 1970 / 400)) *
            kSecsPerDay;
    }
    const bool leap = is_leap(year);
    switch (c.kind) {
    case Change::Kind::julian_no_leap:
        // Day 60 is March 1st whether or not the year has a February 29th.
        t += (c.day - 1) * kSecsPerDay;
        if (c.day >= 60 && leap) t += kSecsPerDay;
        break;
    case Change::Kind::day_of_year:
        t += c.day * kSecsPerDay;
        break;
    case Change::Kind::month_week_day: {
        const uint16_t *month_day = &kMonthYearDay[leap ? 1 : 0][c.month];
        t += month_day[-1] * kSecsPerDay;
        // Zeller's congruence: the weekday of the month's first day.
        const int m1 = (c.month + 9) % 12 + 1;
        const int yy0 = c.month <= 2 ? year - 1 : year;
        const int yy1 = yy0 / 100;
        const int yy2 = yy0 % 100;
        int dow = ((26 * m1 - 2) / 10 + 1 + yy2 + yy2 / 4 + yy1 / 4 - 2 * yy1) % 7;
        if (dow < 0) dow += 7;
        int d = c.day - dow;
        if (d < 0) d += 7;
        for (unsigned i = 1; i < c.week; ++i) {
            if (d + 7 >= static_cast<int>(month_day[0]) - static_cast<int>(month_day[-1])) break;
            d += 7;
        }
        t += d * kSecsPerDay;
        break;
    }
    }
    return t - offset_before + c.secs;
}

bool parse_zone_rule(std::string_view text, ZoneRule &out)
{
    RuleText r(text);
    ZoneRule rule;
    if (!r.name(rule.std_name) || !r.offset(rule.std_offset)) return false;
    if (r.at_end()) {
        rule.dst_name = rule.std_name;
        rule.dst_offset = rule.std_offset;
        out = rule;
        return true;
    }
    if (!r.name(rule.dst_name)) return false;
    rule.dst_offset = rule.std_offset + 3600;  // daylight time defaults to an hour ahead
    if (r.peek() != ',' && !r.offset(rule.dst_offset)) return false;
    // Without rules the library takes them from the "posixrules" file: not followed here.
    if (!r.take(',') || !r.change(rule.dst_start) || !r.take(',') || !r.change(rule.dst_end) || !r.at_end())
        return false;
    rule.has_dst = true;
    out = rule;
    return true;
}

}  // namespace zr
