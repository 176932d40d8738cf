// Time zones as the C library reads them: the zone file a TZ value names
// (format TZif, versions 1 to 4), or the value as a POSIX rule.
#include "syslog/vocab/zone_model.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zr {
namespace {

constexpr const char *kDefaultZoneFile = "/etc/localtime";
constexpr const char *kDefaultZoneDir = "/usr/share/zoneinfo";
constexpr int64_t kSecsPerDay = 86400;

// The instants the model answers for: years 1425 to 2514, far beyond any log's,
// where every year and every change of a rule is a plain number.
constexpr int64_t kFirstInstant = -(int64_t{1} << 34);
constexpr int64_t kLastInstant = int64_t{1} << 34;

// Zone files are a few kilobytes; anything larger is not one this reads.
constexpr size_t kMaxZoneFile = 1 << 20;

uint32_t be32(const unsigned char *p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

int64_t be64(const unsigned char *p) { return static_cast<int64_t>((uint64_t{be32(p)} << 32) | be32(p + 4)); }

// The counts of a TZif header.
struct Counts {
    uint32_t isut, isstd, leap, time, type, chars;
    // Bytes of the data block that follows a header, for times of `width` bytes.
    uint64_t block(unsigned width) const
    {
        return uint64_t{time} * width + time + uint64_t{type} * 6 + chars + uint64_t{leap} * (width + 4) + isstd +
               isut;
    }
};

constexpr size_t kHeaderSize = 44;

Counts counts_at(const unsigned char *p)
{
    return {be32(p + 20), be32(p + 24), be32(p + 28), be32(p + 32), be32(p + 36), be32(p + 40)};
}

// Where the C library looks for the zone of a TZ value (null: not set), and
// whether a value it cannot read as a file is then read as a rule.
struct ZonePlace {
    std::string path;
    bool rule_fallback;
};

ZonePlace place_of(const char *tz)
{
    if (tz == nullptr) return {kDefaultZoneFile, false};
    std::string name = *tz == '\0' ? "Universal" : tz;  // an empty TZ means UTC
    if (name[0] == ':') name.erase(0, 1);                 // ":" names the library's own syntax: the same here
    if (name.empty()) return {kDefaultZoneFile, false};
    if (name[0] == '/') return {name, name != kDefaultZoneFile};
    const char *dir = std::getenv("TZDIR");
    return {std::string(dir != nullptr && *dir != '\0' ? dir : kDefaultZoneDir) + "/" + name, true};
}

// What reading a zone file gave.
enum class Read { bytes, unreadable, too_large };

Read slurp(const std::string &path, std::vector<unsigned char> &out)
{
    FILE *f = std::fopen(path.c_str(), "rbe");
    if (f == nullptr) return Read::unreadable;
    unsigned char chunk[4096];
    size_t n;
    Read result = Read::bytes;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (out.size() + n > kMaxZoneFile) {
            result = Read::too_large;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    if (result == Read::bytes && std::ferror(f)) result = Read::unreadable;
    std::fclose(f);
    return result;
}

}  // namespace

ZoneModel::FileIdentity ZoneModel::identity_of(const std::string &path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

bool ZoneModel::file_unchanged() const { return path_.empty() || identity_of(path_) == identity_; }

int64_t days_from_civil(int64_t year, int month, int day)
{
    // Howard Hinnant's algorithm: days since 1970-01-01 of a proleptic Gregorian date.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDay civil_from_days(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

ZoneModel::ZoneModel(const char *tz) : tz_set_(tz != nullptr), tz_(tz != nullptr ? tz : "")
{
    const ZonePlace place = place_of(tz);
    std::vector<unsigned char> bytes;
    const Read read = slurp(place.path, bytes);
    if (read == Read::too_large) return;
    if (read == Read::bytes && bytes.size() >= 4 && std::memcmp(bytes.data(), "TZif", 4) == 0) {
        // A zone file: the library reads it or, when it is damaged, neither it
        // nor the rule is followed here.
        if (read_file(bytes)) source_ = Source::file;
        path_ = place.path;
        identity_ = identity_of(path_);
        return;
    }
    // No zone file there (or none it can read): the library reads the value as
    // a rule. An unset or empty TZ without its file is UTC under a name not
    // followed here.
    if (place.rule_fallback && tz != nullptr) {
        std::string text = *tz == ':' ? tz + 1 : tz;
        if (parse_zone_rule(text, rule_)) source_ = Source::rule;
    }
}

bool ZoneModel::read_file(const std::vector<unsigned char> &b)
{
    if (b.size() < kHeaderSize) return false;
    Counts c = counts_at(b.data());
    size_t at = kHeaderSize;
    unsigned width = 4;
    if (b[4] != '\0') {
        // Version 2 and later repeat the data with 64-bit times after the first
        // block; the library reads that copy and the footer after it.
        const uint64_t skip = c.block(4);
        if (b.size() < at + skip + kHeaderSize || std::memcmp(b.data() + at + skip, "TZif", 4) != 0) return false;
        at += static_cast<size_t>(skip);
        c = counts_at(b.data() + at);
        at += kHeaderSize;
        width = 8;
    }
    if (c.leap != 0) return false;  // leap seconds: not followed here
    if (c.type == 0 || c.type > 256 || b.size() < at + c.block(width)) return false;

    const unsigned char *p = b.data() + at;
    times_.resize(c.time);
    for (uint32_t i = 0; i < c.time; ++i, p += width) {
        times_[i] = width == 8 ? be64(p) : static_cast<int32_t>(be32(p));
        if (i > 0 && times_[i] <= times_[i - 1]) return false;
    }
    type_of_.assign(p, p + c.time);
    p += c.time;
    for (uint8_t t : type_of_)
        if (t >= c.type) return false;
    types_.resize(c.type);
    for (uint32_t i = 0; i < c.type; ++i, p += 6) {
        types_[i] = {static_cast<int32_t>(be32(p)), p[4] != 0, p[5]};
        if (p[4] > 1 || p[5] >= c.chars) return false;
    }
    names_.assign(reinterpret_cast<const char *>(p), c.chars);
    names_.push_back('\0');  // every name ends, whatever the file says
    p += c.chars + c.isstd + c.isut;

    if (width == 8) {
        // The footer: a newline, the rule, a newline. An empty one means none.
        const unsigned char *end = b.data() + b.size();
        if (p < end && *p == '\n') {
            const unsigned char *close = std::find(p + 1, end, '\n');
            if (close != end && close > p + 1) {
                has_footer_ = true;
                footer_known_ = parse_zone_rule(
                    std::string_view(reinterpret_cast<const char *>(p + 1), static_cast<size_t>(close - p - 1)),
                    rule_);
            }
        }
    }
    return true;
}

ZoneSpan ZoneModel::span_of_type(const Type &type, int64_t begin, int64_t end) const
{
    return {begin, end, type.gmtoff, type.isdst ? 1 : 0, names_.c_str() + type.name};
}

// A rule's span: within one UTC year (the library applies a rule to the
// calendar year of the instant in UTC), between the year's two changes.
bool ZoneModel::span_of_rule(int64_t t, int64_t region_begin, ZoneSpan &out) const
{
    const ZoneRule &r = rule_;
    if (!r.has_dst) {
        out = {region_begin, INT64_MAX, r.std_offset, 0, r.std_name.c_str()};
        return true;
    }
    int64_t days = t / kSecsPerDay;
    if (t % kSecsPerDay < 0) --days;
    const int64_t year = civil_from_days(days).year;
    const int64_t year_begin = days_from_civil(year, 1, 1) * kSecsPerDay;
    const int64_t year_end = days_from_civil(year + 1, 1, 1) * kSecsPerDay;
    const int64_t start = ZoneRule::change_time(r.dst_start, r.std_offset, static_cast<int>(year));
    const int64_t stop = ZoneRule::change_time(r.dst_end, r.dst_offset, static_cast<int>(year));
    // Southern zones: daylight time spans the turn of the year.
    const bool dst = start > stop ? t < stop || t >= start : t >= start && t < stop;
    int64_t begin = std::max(year_begin, region_begin);
    int64_t end = year_end;
    for (int64_t change : {start, stop}) {
        if (change <= t)
            begin = std::max(begin, change);
        else
            end = std::min(end, change);
    }
    if (dst)
        out = {begin, end, r.dst_offset, 1, r.dst_name.c_str()};
    else
        out = {begin, end, r.std_offset, 0, r.std_name.c_str()};
    return true;
}

bool ZoneModel::span_of(int64_t t, ZoneSpan &out) const
{
    if (t < kFirstInstant || t >= kLastInstant) return false;
    switch (source_) {
    case Source::none:
        return false;
    case Source::rule:
        if (!span_of_rule(t, INT64_MIN, out)) return false;
        break;
    case Source::file: {
        const size_t n = times_.size();
        if (n == 0 || t < times_[0]) {
            // Before the first transition: the first standard-time type (or the first type).
            size_t i = 0;
            while (i < types_.size() && types_[i].isdst) ++i;
            if (i == types_.size()) i = 0;
            out = span_of_type(types_[i], INT64_MIN, n == 0 ? INT64_MAX : times_[0]);
        } else if (t >= times_[n - 1]) {
            if (!has_footer_) {
                out = span_of_type(types_[type_of_[n - 1]], times_[n - 1], INT64_MAX);
            } else if (!footer_known_ || !span_of_rule(t, times_[n - 1], out)) {
                return false;
            }
        } else {
            const size_t i = static_cast<size_t>(std::upper_bound(times_.begin(), times_.end(), t) - times_.begin());
            out = span_of_type(types_[type_of_[i - 1]], times_[i - 1], times_[i]);
        }
        break;
    }
    }
    out.begin = std::max(out.begin, kFirstInstant);
    out.end = std::min(out.end, kLastInstant);
    return true;
}

}  // namespace zr
