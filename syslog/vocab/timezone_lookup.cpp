// Lookups around the zone table and the opaque tz data copy.
#include <cstring>
#include <string_view>

#include "zr_syslog_timezone.h"

extern "C" {

// Hands out the constant zone table with its row count, tests whether a key is missing from it,
// and copies time zone data as plain bytes. The table pointer refers to static data, so the caller
// must not free it.
ZR_API int get_system_timezone(const zr_zone_info_t **out)
{
    if (out == nullptr) return -1;
    *out = g_zone_info;
    return ZR_ZONE_COUNT;
}

// The answer is 1 when the name is not a built-in key, and also for null; 0 means it was found.
// The match is exact and case-sensitive against zone_key alone, so "gmt" is found and "GMT" is
// not.
ZR_API int is_usr_define_zone(const char *name)
{
    if (name == nullptr) return 1;
    const std::string_view wanted(name);
    for (const auto &zone : g_zone_info) {
        if (wanted == zone.zone_key) return 0;
    }
    return 1;
}

// Only the first and last pointers are used. Each must cover ZR_TZ_DATA_SIZE bytes and they must
// not overlap, as memcpy requires. With either one null nothing is copied, and the result is still
// 0.
ZR_API int get_tz_data(const void *source, const void *, const void *, const void *, const void *,
                       const void *, void *destination)
{
    if (source != nullptr && destination != nullptr) std::memcpy(destination, source, ZR_TZ_DATA_SIZE);
    return 0;
}

}  // extern "C"
