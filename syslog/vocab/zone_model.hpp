// The time zone a TZ value names, read as the C library reads it (the zone
// file it names, /etc/localtime without one, or the value itself as a POSIX
// rule), and the span of time around an instant over which the zone's UTC
// offset, daylight flag and name stay the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "syslog/vocab/zone_rule.hpp"

namespace zr {

// What the local time of every instant of a span is made of.
struct ZoneSpan {
    int64_t begin;  // first instant of the span
    int64_t end;    // first instant after it
    long gmtoff;    // seconds east of UTC
    int isdst;
    const char *name;  // the zone's abbreviation, owned by the model
};

class ZoneModel {
public:
    // The zone of a TZ value (null: TZ is not set), as read now.
    explicit ZoneModel(const char *tz);

    // Whether this is the zone of that TZ value.
    bool names(const char *tz) const { return tz == nullptr ? !tz_set_ : tz_set_ && tz_ == tz; }
    // The TZ value it was read for (null: not set).
    const char *tz() const { return tz_set_ ? tz_.c_str() : nullptr; }

    // False when the zone file it was read from has been replaced or changed since.
    bool file_unchanged() const;

    // The span around t. False where the model does not know the C library's
    // answer for certain (a zone file or rule it does not read, leap seconds,
    // a time outside the years it covers).
    bool span_of(int64_t t, ZoneSpan &out) const;

private:
    struct Type {
        long gmtoff;
        bool isdst;
        uint32_t name;  // offset of the abbreviation in names_
    };
    // What tells a replaced or rewritten zone file from the one read.
    struct FileIdentity {
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtime_sec = 0, mtime_nsec = 0;
        bool operator==(const FileIdentity &) const = default;
    };

    bool read_file(const std::vector<unsigned char> &bytes);
    static FileIdentity identity_of(const std::string &path);
    bool span_of_rule(int64_t t, int64_t region_begin, ZoneSpan &out) const;
    ZoneSpan span_of_type(const Type &type, int64_t begin, int64_t end) const;

    bool tz_set_;
    std::string tz_;
    std::string path_;  // the zone file read, empty for a rule
    FileIdentity identity_;
    enum class Source : uint8_t { none, file, rule } source_ = Source::none;
    // Zone file: transitions (ascending) and the type each one starts.
    std::vector<int64_t> times_;
    std::vector<uint8_t> type_of_;
    std::vector<Type> types_;
    std::string names_;
    bool has_footer_ = false;   // times from the last transition on follow the footer rule
    bool footer_known_ = false; // the footer is a rule read here
    ZoneRule rule_;             // the footer, or the TZ value itself
};

// Days since 1970-01-01 and the (proleptic Gregorian) date they fall on.
struct CivilDay {
    int64_t year;  // e.g. 2024
    int month;     // 1-12
    int day;       // 1-31
};
CivilDay civil_from_days(int64_t days);
int64_t days_from_civil(int64_t year, int month, int day);

}  // namespace zr
