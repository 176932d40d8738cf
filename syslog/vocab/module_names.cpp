// Module names of log ids and the module label that headers print.
#include "zr_syslog_module.h"

#include "syslog/vocab/log_type_numbers.hpp"
#include "syslog/vocab/name_lookup.hpp"
#include "zr_syslog_platform.h"

extern "C" {

// Turns module numbers and log ids into the module label that log headers print. A log id is split
// into its type and module; the module number selects a row of this table, counted from 1, while
// traffic and debug logs show the application name instead. Two device checks change the result:
// one renames the intrusion module, the other gives some traffic subtypes a fixed label before the
// general rule is reached. Nothing here is allocated or written, and the labels taken from this
// table or from literals are constant text.
const char *const module_name[ZR_MODULE_COUNT] = {
    "SYS",       "MGMT",      "NET",      "SECURITY",    "VPN",
    "FLOW",      "AAA",       "IPS",      "RES",         "CMX",
    "UTAD",      "RISK_MGMT", "RISK_AMTD", "KBD",        "MEMORY_MONITOR",
    "AD_POLLING", "HCD",      "SLB",      "SCANNER",     "DECEPTD",
    "HOSTD",     "",          "",         "AMPROXYD",    "DNSSNP",
    "VNSD",      "ASSETD",    "ADC_CLUSTER", "LINKAGED", "NETCONFD",
    "SMSPD",     "KORVAGENT", "VELDRA",   "",            "",
    "",          "ZTNAD",     "",         "ETD",         "SPAD",
};

}  // extern "C"

namespace zr {
namespace {

// Counted from 1 like the argument of moduleid2name, so 8 is row 7 of the table, "IPS".
constexpr int kIpsModule = 8;

}  // namespace
}  // namespace zr

extern "C" {

// Module numbers start at 1: module 1 gives row 0, "SYS", and module 6 gives row 5, "FLOW".
const char *moduleid2name(int module)
{
    // The upper bound is inclusive because of the shift by one; 0, negative numbers and numbers
    // past the table give the unknown name instead of reading outside it.
    if (module < 1 || module > static_cast<int>(ZR_MODULE_COUNT)) return zr::kUnknownName;
    // A detection-only device calls its intrusion module by what it does.
    if (module == zr::kIpsModule && zr_is_ids_platform()) return "IDS";
    return module_name[module - 1];
}

// Returns one of the two pointers it was given, unchanged, so the result lives as long as the
// caller's own text.
const char *get_module_name_with_type(int log_type, const char *app_name, const char *module_label)
{
    return (log_type == zr::kTrafficLogType || log_type == zr::kDebugLogType) ? app_name
                                                                             : module_label;
}

// The device-specific labels have to be tried first, because the general rule would answer every
// traffic log with the application name.
const char *get_module_name_with_id(uint16_t app_id, uint32_t log_id)
{
    const int type = static_cast<int>(ZR_LOG_ID_TYPE(log_id));
    if (type == zr::kTrafficLogType && zr_is_adc_platform()) {
        // The other subtypes, including kTrafficSlb and the no-subtype value, leave the switch and
        // get the application name.
        switch (get_traffic_subtype(log_id)) {
        case zr::kTrafficWafAccess:
            return "SLB";
        case zr::kTrafficGslb:
            return "GSLB";
        default:
            break;
        }
    }
    // Both names are looked up before the call, whichever of them the type then selects.
    return get_module_name_with_type(type, appid2appname(app_id),
                                     moduleid2name(static_cast<int>(ZR_LOG_ID_MODULE(log_id))));
}

}  // extern "C"
