// How the customer headers name the device: vendor name, company prefix, MAC text.
#include <cstring>
#include <string_view>

#include "zr_syslog_header.h"
#include "zr_syslog_platform.h"

namespace zr {
namespace {

constexpr const char *kCompanyName = "NorvikNetworks";
constexpr size_t kCompanyPrefixSize = 64;
constexpr size_t kMacTextSize = 20;

// OEM ids that carry the vendor's own name.
constexpr bool names_the_vendor(int oemid) { return oemid == 0 || oemid == 6; }

thread_local char mac_text[kMacTextSize];

}  // namespace
}  // namespace zr

extern "C" {

ZR_API const char *zr_syslog_get_company_name(void) { return zr::names_the_vendor(zr_get_oemid()) ? zr::kCompanyName : ""; }

ZR_API int zr_syslog_generate_company_prefix(char *dst)
{
    if (dst == nullptr) return 0;
    // "%s#" of the company name, whole within 64 bytes or the empty text and 0.
    const std::string_view company = zr_syslog_get_company_name();
    if (company.empty() || company.size() + 1 >= zr::kCompanyPrefixSize) {
        dst[0] = '\0';
        return 0;
    }
    std::memcpy(dst, company.data(), company.size());
    dst[company.size()] = '#';
    dst[company.size() + 1] = '\0';
    return static_cast<int>(company.size() + 1);
}

ZR_API const char *zr_syslog_mac_2_str(const uint8_t *mac)
{
    std::memset(zr::mac_text, 0, sizeof zr::mac_text);
    if (mac == nullptr) return zr::mac_text;
    // "%02x-%02x-%02x-%02x-%02x-%02x", digit by digit: it is in every S6000 header.
    constexpr char kHex[] = "0123456789abcdef";
    char *p = zr::mac_text;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) *p++ = '-';
        *p++ = kHex[mac[i] >> 4];
        *p++ = kHex[mac[i] & 15];
    }
    return zr::mac_text;
}

}  // extern "C"
