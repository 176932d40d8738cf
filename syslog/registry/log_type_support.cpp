// Which log types (and Traffic and Data-Security subtypes) this platform
// produces: one rule per type, one per subtype.
#include <array>
#include <span>

#include "zr_syslog_counter.h"

namespace {

using Rule = int (*)(int subtype);

int always(int) { return 1; }
int never(int) { return 0; }
int unless_adc(int) { return !zr_is_adc_platform(); }
int only_adc(int) { return zr_is_adc_platform() != 0; }
int neither_lb_nor_adc(int) { return !zr_is_lb_platform() && !zr_is_adc_platform(); }
int dune(int) { return zr_is_dune_platform() != 0; }
int waf(int) { return zr_is_waf_platform() != 0; }
int iot_monitor(int) { return !zr_is_mcpu_platform() && !zr_is_adc_platform() && !zr_is_lb_platform(); }
int content_filter(int)
{
    const bool plain_gantry = zr_is_gantry() && !zr_is_nips_platform() && !zr_is_ids_platform();
    return !zr_is_lb_platform() && !plain_gantry && !zr_is_mcpu_platform();
}

int by_subtype(std::span<const Rule> rules, int subtype)
{
    if (subtype < 0 || static_cast<size_t>(subtype) >= rules.size()) return 0;
    return rules[static_cast<size_t>(subtype)](subtype);
}

// session, nat, urlfilter, pbr-session, slb, waf-access, gslb, ssl-inspection
constexpr std::array<Rule, 8> kTrafficSubtypes = {always, always, unless_adc, always,
                                                  never,  only_adc, never, never};
// dlp, cf, nbr
constexpr std::array<Rule, 3> kDataSecuritySubtypes = {always, content_filter, always};

int traffic(int subtype) { return by_subtype(kTrafficSubtypes, subtype); }
int data_security(int subtype) { return !zr_is_adc_platform() && by_subtype(kDataSecuritySubtypes, subtype); }

constexpr std::array<Rule, ZR_LOG_TYPE_MAX + 1> kLogTypes = {
    always,              // 0 Event
    never,               // 1 Alarm
    always,              // 2 Configuration
    traffic,             // 3 Traffic
    always,              // 4 Debug
    never,               // 5 Security
    always,              // 6 Network
    never,               // 7 NBC
    never,               // 8 IPS
    always,              // 9 Threat
    neither_lb_nor_adc,  // 10 Sandbox
    dune,                // 11 Vchassis
    waf,                 // 12 Web-security
    waf,                 // 13 Anti-defacement
    data_security,       // 14 Data-Security
    always,              // 15 Health-check
    waf,                 // 16 Access-control
    waf,                 // 17 Self-learning-model-violation
    always,              // 18 Operation
    neither_lb_nor_adc,  // 19 EPP
    unless_adc,          // 20 Share-access-detect
    iot_monitor,         // 21 IoT-Monitor
    never, never, never, never, never, never,  // 22-27
    always,              // 28 Endpoint-tag
};

}  // namespace

extern "C" int zr_syslog_is_log_type_support(uint32_t type, int subtype)
{
    if (type >= kLogTypes.size()) return 0;
    return kLogTypes[type](subtype);
}
