// Whether traffic and endpoint-tag logs may be stored in the local database: a
// device with the right hardware and a hard-disk database, or one that qualifies
// without a disk.
#include "syslog/registry/platform_predicates.hpp"
#include "zr_syslog_capability.h"

namespace zr::registry {
namespace {

// Platform type that never stores these logs locally.
constexpr auto no_localdb_platform = is_platform_type<0x1070f00>;

struct LocalDbRule {
    Predicates with_harddisk;     // qualifies when one of these and the hard-disk database
    Predicates without_harddisk;  // qualifies on its own
};

constexpr LocalDbRule kTrafficLogs = {
    {zr_is_a_firewall, zr_is_pell_platform, zr_is_orca_firewall, zr_is_phytium_firewall,
     zr_is_oihygon_firewall, zr_is_mcpu_Q9900_series_hardware_platform},
    {zr_is_vfw_platform, zr_is_mira_platform},
};

// Unlike traffic logs, a virtual firewall alone does not qualify.
constexpr LocalDbRule kEndpointTagLogs = {
    {zr_is_a_firewall, zr_is_lyra_firewall, zr_is_mcpu_Q9900_series_hardware_platform, zr_is_pell_platform},
    {zr_is_mira_platform},
};

int qualifies(const LocalDbRule &rule)
{
    if (no_localdb_platform()) return 0;
    if (any_of(rule.with_harddisk) && zr_is_support_harddisk_db()) return 1;
    return any_of(rule.without_harddisk) ? 1 : 0;
}

}  // namespace
}  // namespace zr::registry

extern "C" {

int zr_is_support_traffic_log_2_localdb(void) { return zr::registry::qualifies(zr::registry::kTrafficLogs); }

int zr_is_support_endpoint_tag_log_2_localdb(void)
{
    return zr::registry::qualifies(zr::registry::kEndpointTagLogs);
}
}
