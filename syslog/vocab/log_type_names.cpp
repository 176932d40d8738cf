// Log type and subtype names in their three forms (display, administrative keyword,
// administrative description) and the lookups by type and subtype.
#include "zr_syslog_vocab.h"

#include "syslog/vocab/log_type_numbers.hpp"
#include "syslog/vocab/name_lookup.hpp"

extern "C" {

const char *const log_type_text[ZR_LOG_TYPE_COUNT] = {
    "Event", "Alarm", "Configuration", "Traffic", "Debug", "Security", "Network", "NBC", "IPS",
    "Threat", "Sandbox", "Vchassis", "Web-security", "Anti-defacement", "Data-Security",
    "Health-check", "Access-control", "Self-learning-model-violation", "Operation", "EPP",
    "Share-access-detect", "IoT-Monitor", "reserved", "Waf-ip-protection", "Waf-web-event",
    "Waf-api-protection", "Web-protect", "reserved", "Endpoint-tag",
};

// Type 22 has always been spelt "reserverd" here; stored configurations use the keyword.
const char *const log_type_text_for_admind[ZR_LOG_TYPE_COUNT] = {
    "event", "alarm", "config", "traffic", "debug", "security", "network", "nbc", "ips",
    "threat", "sandbox", "vchassis", "web-security", "anti-defacement", "data-security",
    "health-check", "access-control", "self-learning-model-violation", "operation", "epp",
    "share-access-detect", "iot-monitor", "reserverd", "Waf-ip-protection", "Waf-web-event",
    "Waf-api-protection", "web-protect", "reserved", "endpoint-tag",
};

const char *const log_type_text_for_admind_desc[ZR_LOG_TYPE_COUNT] = {
    "Event Log", "Alarm Log", "Config Log", "Traffic Log", "Debug Log", "Security Log",
    "Network Log", "NBC Log", "IPS Log", "Threat Log", "Cloud Sandbox Log", "Vchassis Log",
    "Web Security Log", "Anti Defacement Log", "Data Security Log", "Health Check Log",
    "Access Control Log", "Self Learning Model Violation Log", "Operation Log", "EPP Log",
    "Share Access Detect Log", "IoT Log", "reserved", "WAF IP Protection Log",
    "WAF Web Event Log", "WAF API Protection Log", "Web-protect Log", "reserved",
    "Endpoint Tag Log",
};

// Positions 0..7: traffic subtypes; 8..10: data security subtypes.
const char *const log_subtype_text[ZR_LOG_SUBTYPE_COUNT] = {
    "Traffic session", "Traffic nat", "Traffic urlfilter", "Traffic pbr-session", "Traffic slb",
    "Traffic waf-access", "Traffic gslb", "Traffic ssl-inspection", "Data-Security dlp",
    "Data-Security cf", "Data-Security nbr",
};

const char *const log_subtype_text_for_admind[ZR_LOG_SUBTYPE_COUNT] = {
    "session", "nat", "urlfilter", "pbr", "slb", "waf-access", "gslb", "ssl-inspection",
    "dlp", "cf", "nbr",
};

const char *const log_subtype_text_for_admind_desc[ZR_LOG_SUBTYPE_COUNT] = {
    "Session Log", "NAT Log", "URL Log", "PBR Log", "SLB Traffic Log", "Waf-access Log",
    "GSLB Traffic Log", "SSL-inspection Traffic Log", "File Filter Log", "Content Filter Log",
    "Network Behavior Record Log",
};

}  // extern "C"

namespace zr {
namespace {

// Position of (type, subtype) in the subtype tables, or past the end when the type has
// no such subtype. Types other than traffic and data security read the traffic column.
constexpr uint64_t subtype_position(int type, uint32_t subtype)
{
    if (type == kTrafficLogType && subtype >= ZR_TRAFFIC_SUBTYPE_COUNT)
        return ZR_LOG_SUBTYPE_COUNT;
    if (type == kDataSecurityLogType) {
        if (subtype >= ZR_DATA_SECURITY_SUBTYPE_COUNT) return ZR_LOG_SUBTYPE_COUNT;
        return uint64_t{subtype} + ZR_DATA_SECURITY_SUBTYPE_BASE;
    }
    return subtype;
}

}  // namespace
}  // namespace zr

extern "C" {

const char *type_int2str_en(uint32_t type) { return zr::name_at(log_type_text, type); }

const char *type_int2str(uint32_t type)
{
    const char *name = type_int2str_en(type);
    return type < ZR_LOG_TYPE_COUNT ? MSG_TR(name) : name;
}

const char *type_int2str2(uint32_t type) { return LOG_TR(type_int2str_en(type)); }

const char *subtype_int2str_en(int type, uint32_t subtype)
{
    return zr::name_at(log_subtype_text, zr::subtype_position(type, subtype));
}

const char *subtype_int2str(int type, uint32_t subtype)
{
    return MSG_TR(subtype_int2str_en(type, subtype));
}

}  // extern "C"
