// Which log types, and which Traffic and Data-Security subtypes, can occur on this
// appliance: one rule per type and per subtype over the device predicates.
#include <array>
#include <cstdint>
#include <span>

#include "syslog/registry/platform_predicates.hpp"
#include "zr_syslog_capability.h"
#include "zr_syslog_record.h"

namespace zr::registry {
namespace {

struct Rule {
    enum class Kind : uint8_t { always, never, when_any, unless_any } kind;
    Predicates predicates{};
};

constexpr Rule kAlways{Rule::Kind::always};
constexpr Rule kNever{Rule::Kind::never};

// Supported when the predicate answers non-zero.
constexpr Rule when(Predicate p) { return {Rule::Kind::when_any, {p}}; }

// Supported when every predicate answers 0.
template <typename... P>
constexpr Rule unless(P... p)
{
    return {Rule::Kind::unless_any, {p...}};
}

bool holds(const Rule &rule)
{
    switch (rule.kind) {
    case Rule::Kind::always: return true;
    case Rule::Kind::never: return false;
    case Rule::Kind::when_any: return any_of(rule.predicates);
    case Rule::Kind::unless_any: return !any_of(rule.predicates);
    }
    return false;
}

int is_not_firewall() { return !zr_is_firewall_platform(); }

constexpr auto adc = zr_is_adc_platform;
constexpr auto waf = zr_is_waf_platform;
constexpr auto lb = zr_is_lb_platform;
constexpr auto nips = zr_is_nips_platform;
constexpr auto mcpu = zr_is_mcpu_platform;
constexpr auto mira = zr_is_mira_platform;
constexpr auto gantry = zr_is_gantry;
constexpr auto type_1050000 = is_platform_type<0x1050000>;

constexpr Rule kEpp = unless(adc, lb);
constexpr Rule kIotMonitor = unless(mcpu, is_not_firewall);

constexpr uint32_t kTraffic = 3;
constexpr uint32_t kDataSecurity = 14;

// Whole log types. Traffic and Data-Security answer only per subtype.
constexpr std::array<Rule, ZR_LOG_TYPE_MAX + 1> kLogTypes = {
    kAlways,                                          // 0 Event
    kNever,                                           // 1 Alarm
    kAlways,                                          // 2 Configuration
    kNever,                                           // 3 Traffic: per subtype
    kNever,                                           // 4 Debug
    kNever,                                           // 5 Security
    kAlways,                                          // 6 Network
    kNever,                                           // 7 NBC
    kNever,                                           // 8 IPS
    unless(adc),                                      // 9 Threat
    kAlways,                                          // 10 Sandbox
    when(zr_is_dune_platform),                        // 11 Vchassis
    when(waf),                                        // 12 Web-security
    when(waf),                                        // 13 Anti-defacement
    kNever,                                           // 14 Data-Security: per subtype
    when(adc),                                        // 15 Health-check
    when(waf),                                        // 16 Access-control
    when(waf),                                        // 17 Self-learning-model-violation
    unless(mira),                                     // 18 Operation
    when(zr_is_support_epp),                          // 19 EPP
    unless(nips, adc),                                // 20 Share-access-detect
    when(zr_is_support_iot_monitor),                  // 21 IoT-Monitor
    kNever,                                           // 22 reserved
    when(waf),                                        // 23 Waf-ip-protection
    when(waf),                                        // 24 Waf-web-event
    when(waf),                                        // 25 Waf-api-protection
    when(adc),                                        // 26 Web-protect
    kNever,                                           // 27 reserved
    kAlways,                                          // 28 Endpoint-tag
};

// Traffic subtypes by index; later indexes always occur.
constexpr std::array<Rule, 8> kTrafficSubtypes = {
    unless(waf),                                      // 0 session
    unless(mira, waf),                                // 1 nat
    unless(type_1050000, adc, mira, waf),             // 2 urlfilter
    unless(mira),                                     // 3 pbr-session
    when(waf),                                        // 4 slb
    when(adc),                                        // 5 waf-access
    when(adc),                                        // 6 gslb
    when(adc),                                        // 7 ssl-inspection
};

// Data-Security subtypes by index, in virtual system 0 only; later indexes always occur.
constexpr std::array<Rule, 3> kDataSecuritySubtypes = {
    unless(mcpu, lb, adc, nips, mira, waf),           // 0 dlp
    unless(lb, gantry, type_1050000, adc, mira, waf), // 1 cf
    unless(mira, waf, adc),                           // 2 nbr
};

// Rule of one subtype index; indexes past the table always occur.
bool subtype_holds(std::span<const Rule> rules, uint32_t index)
{
    return index >= rules.size() || holds(rules[index]);
}

}  // namespace
}  // namespace zr::registry

using zr::registry::holds;

extern "C" {

int zr_platform_support_log_type(uint16_t vsys_id, uint32_t code)
{
    using namespace zr::registry;
    const uint32_t type = code >> 4;
    const uint32_t subtype_bits = code & 0xf;
    if (type >= kLogTypes.size()) return 0;
    if (subtype_bits == 0 || (type != kTraffic && type != kDataSecurity)) return holds(kLogTypes[type]);
    const uint32_t index = subtype_bits - 1;
    if (type == kTraffic) return subtype_holds(kTrafficSubtypes, index);
    if (index < kDataSecuritySubtypes.size() && vsys_id != 0) return 0;
    return subtype_holds(kDataSecuritySubtypes, index);
}

int zr_is_support_epp(void) { return holds(zr::registry::kEpp); }

int zr_is_support_iot_monitor(void) { return holds(zr::registry::kIotMonitor); }
}
