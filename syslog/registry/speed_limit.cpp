// The range of the log speed limit setting, by platform type (and, for one type,
// by model name).
#include <array>
#include <cstdint>
#include <string_view>

#include "zr_syslog_capability.h"
#include "zr_syslog_platform.h"

namespace {

struct SpeedLimit {
    int default_number;
    int max_number;
};

struct SpeedLimitRow {
    uint32_t platform_type;
    std::array<const char *, 3> long_names;  // the row holds only for these models; none: any model
    SpeedLimit limit;
};

constexpr SpeedLimit kOtherPlatforms = {5000, 8000};

// The first row that holds decides.
constexpr SpeedLimitRow kSpeedLimits[] = {
    {0x1110100, {}, {2000, 5000}},
    {0x1110200, {}, {2000, 5000}},
    {0x1110700, {}, {2000, 5000}},
    {0x11a0200, {}, {2000, 5000}},
    {0x1110300, {"QX-8100-M100", "QX-8100-M160", "QX-8100-M170"}, {2000, 5000}},
    {0x1110300, {}, {5000, 8000}},
    {0x1110400, {}, {8000, 15000}},
    {0x1110500, {}, {8000, 15000}},
    {0x1110600, {}, {8000, 15000}},
};

bool model_matches(const SpeedLimitRow &row, const char *long_name)
{
    if (!row.long_names[0]) return true;
    if (!long_name) return false;
    for (const char *name : row.long_names)
        if (name && std::string_view(name) == long_name) return true;
    return false;
}

SpeedLimit speed_limit()
{
    const uint32_t type = zr_platform_type();
    for (const SpeedLimitRow &row : kSpeedLimits)
        if (row.platform_type == type && model_matches(row, zr_platform_long_name())) return row.limit;
    return kOtherPlatforms;
}

}  // namespace

extern "C" {

int zr_syslog_get_speed_limit_default_number(void) { return speed_limit().default_number; }

int zr_syslog_get_speed_limit_max_number(void) { return speed_limit().max_number; }
}
