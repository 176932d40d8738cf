// The device kind predicates and identity values, answered from the profile.
#include "syslog/platform/profile.hpp"
#include "zr_platform.h"

using zr::platform::Flag;
using zr::platform::Number;
using zr::platform::Text;
using zr::platform::profile;

// Takes the function name and a bare enumerator of Flag. The conditional pins the result to
// exactly 1 or 0, so C callers may compare it with 1 as well as test it for truth.
#define ZR_FLAG_QUERY(fn, which) \
    extern "C" int fn(void) { return profile().flag(Flag::which) ? 1 : 0; }

// No query is worked out from another: zr_is_firewall_platform and zr_is_a_firewall read separate
// flags, so a caller must pick the one it means.
ZR_FLAG_QUERY(zr_is_waf_platform, waf)
ZR_FLAG_QUERY(zr_is_adc_platform, adc)
ZR_FLAG_QUERY(zr_is_lb_platform, lb)
ZR_FLAG_QUERY(zr_is_ids_platform, ids)
ZR_FLAG_QUERY(zr_is_nips_platform, nips)
ZR_FLAG_QUERY(zr_is_vfw_platform, vfw)
ZR_FLAG_QUERY(zr_is_mcpu_platform, mcpu)
ZR_FLAG_QUERY(zr_is_firewall_platform, firewall)
ZR_FLAG_QUERY(zr_is_a_firewall, a_firewall)
ZR_FLAG_QUERY(zr_is_gantry, gantry)
ZR_FLAG_QUERY(zr_is_dune_platform, dune)
ZR_FLAG_QUERY(zr_is_pell_platform, pell)
ZR_FLAG_QUERY(zr_is_mira_platform, mira)
ZR_FLAG_QUERY(zr_is_lyra_firewall, lyra_firewall)
ZR_FLAG_QUERY(zr_is_orca_firewall, orca_firewall)
ZR_FLAG_QUERY(zr_is_oihygon_firewall, oihygon_firewall)
ZR_FLAG_QUERY(zr_is_phytium_firewall, phytium_firewall)
ZR_FLAG_QUERY(zr_is_mcpu_Q9900_series_hardware_platform, mcpu_Q9900_series_hardware)
ZR_FLAG_QUERY(zr_is_support_harddisk_db, support_harddisk_db)
ZR_FLAG_QUERY(zr_is_vfw_customer_orlan, vfw_customer_orlan)

#undef ZR_FLAG_QUERY

extern "C" uint32_t zr_platform_type(void) { return static_cast<uint32_t>(profile().number(Number::platform_type)); }
// Exact match on the whole 32-bit value, not a bit test: with platform type 6, asking for 6 gives
// 1, while 2 or 4 gives 0.
extern "C" int zr_is_platform(uint32_t type) { return zr_platform_type() == type ? 1 : 0; }
// No copy is made here, so how long the returned text stays valid is decided by the profile.
extern "C" const char *zr_platform_long_name(void) { return profile().text(Text::long_name); }
extern "C" const char *zr_get_company_name_short(void) { return profile().text(Text::company); }
extern "C" const char *zr_get_software_version(void) { return profile().text(Text::software_version); }
extern "C" int zr_get_oemid(void) { return static_cast<int>(profile().number(Number::oemid)); }
extern "C" int zr_get_mcp_slot(void) { return static_cast<int>(profile().number(Number::mcp_slot)); }
// The queries above keep no answers of their own and ask profile() on each call, so a new setting
// leaves nothing to reset here.
extern "C" int zr_platform_configure(const char *settings) { return zr::platform::configure(settings); }
