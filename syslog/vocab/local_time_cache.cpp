// Local time through a per-thread span of the zone and a zone model per TZ
// value, shared by all threads and read once.
#include "syslog/vocab/local_time_cache.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "syslog/vocab/zone_model.hpp"

namespace zr {
namespace {

constexpr int64_t kSecsPerDay = 86400;

// The zones of the TZ values seen: a handful in any program. Models are never
// freed, as threads keep pointers to them; beyond these slots a TZ value gets no
// model and every conversion goes through localtime_r.
constexpr size_t kZoneSlots = 64;
// A zone file replaced this often gets no new model.
constexpr int kMaxRereads = 64;

class ZoneRegistry {
public:
    // The model of a TZ value, read at its first use; null without a free slot.
    const ZoneModel *model_for(const char *tz)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const ZoneModel *m : slots_)
            if (m != nullptr && m->names(tz)) return m;
        for (const ZoneModel *&m : slots_)
            if (m == nullptr) return m = new ZoneModel(tz);
        return nullptr;
    }

    // The model to use after `stale` disagreed with the C library: a new one
    // when its zone file has changed since it was read (another thread may have
    // read it already), else `stale` itself.
    const ZoneModel *reread(const ZoneModel *stale)
    {
        if (stale->file_unchanged()) return stale;
        std::lock_guard<std::mutex> lock(mutex_);
        for (const ZoneModel *&m : slots_) {
            if (m == nullptr || !m->names(stale->tz())) continue;
            if (m == stale && rereads_ < kMaxRereads) {
                retired_[rereads_++] = m;  // threads may still read it
                m = new ZoneModel(stale->tz());
            }
            return m;
        }
        return stale;
    }

private:
    std::mutex mutex_;
    const ZoneModel *slots_[kZoneSlots] = {};
    const ZoneModel *retired_[kMaxRereads] = {};
    int rereads_ = 0;
};

// Where TZ stood in the environment when last looked up, so that an unchanged
// environment answers without a search. A TZ set, changed or unset by
// setenv, putenv or unsetenv moves or replaces the entry pointers watched
// here, or the array itself; the text found is compared with the zone's anyway.
struct EnvWatch {
    char **env = nullptr;          // environ when looked up
    size_t at = 0;                 // index of the TZ entry, or of the array's end without one
    const char *entry = nullptr;   // that entry, or the one before the end (null for an empty array)
    bool found = false;

    const char *tz()
    {
        char **now = environ;
        if (now != nullptr && now == env) {
            if (found && now[at] == entry) return entry + 3;
            if (!found && now[at] == nullptr && (at == 0 ? entry == nullptr : now[at - 1] == entry)) return nullptr;
        }
        return look_up(now);
    }

private:
    // As getenv("TZ") finds it: the first entry that starts "TZ=".
    __attribute__((noinline)) const char *look_up(char **now)
    {
        *this = EnvWatch{};
        env = now;
        if (now == nullptr) return nullptr;
        size_t i = 0;
        for (; now[i] != nullptr; ++i) {
            if (now[i][0] == 'T' && now[i][1] == 'Z' && now[i][2] == '=') {
                at = i;
                entry = now[i];
                found = true;
                return entry + 3;
            }
        }
        at = i;
        entry = i == 0 ? nullptr : now[i - 1];
        return nullptr;
    }
};

ZoneRegistry &registry()
{
    static ZoneRegistry *r = new ZoneRegistry;  // outlives every thread that still converts at exit
    return *r;
}

// The calling thread's span: its zone and the instants [begin, end) that share
// an offset, a daylight flag and a name (as localtime_r gave them).
struct ThreadSpan {
    const ZoneModel *model = nullptr;
    int64_t begin = 0;
    int64_t end = 0;  // begin == end: nothing known
    long gmtoff = 0;
    int isdst = 0;
    const char *zone = nullptr;
    // The model disagreed with localtime_r although its file is unchanged (a
    // TZ changed without tzset, a rule only the C library knows): this thread
    // converts through localtime_r alone until TZ changes.
    bool distrusted = false;
};
thread_local ThreadSpan t_span;
thread_local EnvWatch t_env;

// The date of the day last broken down, which most times of a thread share.
struct DayCache {
    int64_t day = INT64_MIN;  // days since 1970-01-01, local
    CivilDay civil{};
    int wday = 0;
    int yday = 0;
};
thread_local DayCache t_day;
thread_local LocalTimeCounts t_counts;

// What localtime_r writes for t in a span with this offset, flag and name.
void break_down(int64_t t, const ThreadSpan &s, std::tm &out)
{
    const int64_t local = t + s.gmtoff;
    int64_t days = local / kSecsPerDay;
    int64_t secs = local % kSecsPerDay;
    if (secs < 0) {
        secs += kSecsPerDay;
        --days;
    }
    DayCache &d = t_day;
    if (d.day != days) {
        d.day = days;
        d.civil = civil_from_days(days);
        const int64_t wday = (4 + days) % 7;  // 1970-01-01 was a Thursday
        d.wday = static_cast<int>(wday < 0 ? wday + 7 : wday);
        d.yday = static_cast<int>(days - days_from_civil(d.civil.year, 1, 1));
    }
    out.tm_sec = static_cast<int>(secs % 60);
    out.tm_min = static_cast<int>(secs / 60 % 60);
    out.tm_hour = static_cast<int>(secs / 3600);
    out.tm_mday = d.civil.day;
    out.tm_mon = d.civil.month - 1;
    out.tm_year = static_cast<int>(d.civil.year - 1900);
    out.tm_wday = d.wday;
    out.tm_yday = d.yday;
    out.tm_isdst = s.isdst;
    out.tm_gmtoff = s.gmtoff;
    out.tm_zone = s.zone;
}

// Keeps the span of t when the model's view of it is what localtime_r gave.
void learn_span(ThreadSpan &s, int64_t t, const std::tm &given)
{
    s.begin = s.end = 0;
    ZoneSpan z;
    if (s.model == nullptr || s.distrusted || !s.model->span_of(t, z)) return;
    if (z.gmtoff != given.tm_gmtoff || z.isdst != given.tm_isdst || given.tm_zone == nullptr ||
        std::strcmp(z.name, given.tm_zone) != 0) {
        // A zone file replaced since it was read (and read again by the C
        // library) gives a new model; otherwise this one is not trusted again.
        const ZoneModel *fresh = registry().reread(s.model);
        s.distrusted = fresh == s.model;
        s.model = fresh;
        return;
    }
    s.begin = z.begin;
    s.end = z.end;
    s.gmtoff = given.tm_gmtoff;
    s.isdst = given.tm_isdst;
    s.zone = given.tm_zone;
}

// A time outside the thread's span, or under another TZ value: localtime_r,
// and the span it falls in learnt. Out of line, so that the conversion every
// log makes stays small.
__attribute__((noinline)) std::tm *convert_and_learn(time_t t, const char *tz, std::tm *out)
{
    ThreadSpan &s = t_span;
    if (s.model == nullptr || !s.model->names(tz)) {
        s = ThreadSpan{};
        s.model = registry().model_for(tz);
    }
    ++t_counts.from_libc;
    if (localtime_r(&t, out) == nullptr) return nullptr;
    learn_span(s, t, *out);
    return out;
}

}  // namespace

std::tm *local_time(time_t t, std::tm *out)
{
    if (out == nullptr) return nullptr;
    const ThreadSpan &s = t_span;
    const char *tz = t_env.tz();
    if (s.model == nullptr || !s.model->names(tz) || t < s.begin || t >= s.end) return convert_and_learn(t, tz, out);
    break_down(t, s, *out);
    ++t_counts.from_span;
    return out;
}

LocalTimeCounts local_time_counts() { return t_counts; }

}  // namespace zr
