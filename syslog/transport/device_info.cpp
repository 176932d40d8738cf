// The device identity record that the customer headers print.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zr_syslog_platform.h"
#include "zr_syslog_send.h"

// Fills one heap record from the platform queries and publishes it through log_device_info, which
// this code leaves null until an initialisation succeeds. Later calls refill the same block, so
// its address stays valid.
static_assert(sizeof(zr_log_device_info_t) == 172);
static_assert(offsetof(zr_log_device_info_t, device_type) == 32);
static_assert(offsetof(zr_log_device_info_t, header_kind) == 36);
static_assert(offsetof(zr_log_device_info_t, software_version) == 156);

zr_log_device_info_t *log_device_info = nullptr;
const char *zr_syslog_device_name_sgcc_s5000 = "FW";

namespace zr {
namespace {

constexpr uint32_t kFirewallPlatformTypes[] = {0x1060600, 0x1060800, 0x1070100, 0x1070200, 0x1070400};

// The first match wins: a listed type such as 0x1060600 gives 1 before any predicate is asked, and
// no match gives 0.
uint32_t device_type()
{
    const uint32_t type = zr_platform_type();
    for (uint32_t t : kFirewallPlatformTypes)
        if (t == type) return 1;
    if (zr_is_vfw_platform()) return 1;
    if (zr_is_nips_platform()) return 3;
    if (zr_is_ids_platform()) return 4;
    return 0;
}

// N comes from the destination array, so text is cut to N - 1 characters plus NUL; null becomes an
// empty string.
template <size_t N>
void copy_text(char (&dst)[N], const char *src)
{
    std::snprintf(dst, N, "%s", src ? src : "");
}


// The record the library made; a later initialisation fills it anew instead of
// making another.
zr_log_device_info_t *g_own_record = nullptr;

}  // namespace
}  // namespace zr

extern "C" int zr_syslog_device_info_init(void)
{
    // Set before the allocation, so it changes even when -1 is returned.
    zr_syslog_device_name_sgcc_s5000 = zr_is_nips_platform() ? "NIPS" : "FW";
    zr_log_device_info_t *info = zr::g_own_record;
    if (info) {
        // Returns fields not filled below, such as header_kind, to zero, as calloc does.
        std::memset(info, 0, sizeof *info);
    } else {
        info = static_cast<zr_log_device_info_t *>(std::calloc(1, sizeof(zr_log_device_info_t)));
        if (!info) {
            std::puts("SYSLOG: cannot alloc buffer");
            return -1;
        }
        zr::g_own_record = info;
    }
    zr::copy_text(info->company_short_name, zr_get_company_name_short());
    info->device_type = zr::device_type();
    zr::copy_text(info->software_version, zr_get_software_version());
    log_device_info = info;
    return 0;
}
