// Administrative type codes: one number naming a log type (type * 16) or a type with a
// subtype (type * 16 + subtype + 1), and their keywords and descriptions.
#include "zr_syslog_vocab.h"

#include <span>

#include "syslog/vocab/log_type_numbers.hpp"
#include "syslog/vocab/name_lookup.hpp"

namespace zr {
namespace {

constexpr uint32_t kCodesPerType = 16;

// The entry a code names in the given type and subtype tables, "UNKNOWN" for none.
const char *admind_name(uint32_t code, std::span<const char *const> types,
                        std::span<const char *const> subtypes)
{
    if (code > ZR_ADMIN_TYPE_CODE_MAX) return kUnknownName;
    const uint32_t type = code / kCodesPerType;
    const uint32_t s = code % kCodesPerType;  // 0: the type itself, else subtype s - 1
    if (s == 0) return name_at(types, type);
    if (type == kTrafficLogType && s > ZR_TRAFFIC_SUBTYPE_COUNT) return kUnknownName;
    if (type == kDataSecurityLogType) {
        if (s > ZR_DATA_SECURITY_SUBTYPE_COUNT) return kUnknownName;
        return name_at(subtypes, s - 1 + ZR_DATA_SECURITY_SUBTYPE_BASE);
    }
    // Any other type names the traffic column, up to the end of the table.
    return name_at(subtypes, s - 1);
}

}  // namespace
}  // namespace zr

extern "C" {

const char *get_admind_log_type_str(uint32_t code)
{
    return zr::admind_name(code, log_type_text_for_admind, log_subtype_text_for_admind);
}

const char *get_admind_log_type_name(uint32_t code)
{
    return MSG_TR(
        zr::admind_name(code, log_type_text_for_admind_desc, log_subtype_text_for_admind_desc));
}

int get_admind_log_type_int(const char *keyword)
{
    const int type = zr::index_of(log_type_text_for_admind, keyword);
    constexpr int kPerType{zr::kCodesPerType};
    if (type >= 0) return type * kPerType;
    const int pos = zr::index_of(log_subtype_text_for_admind, keyword);
    if (pos < 0) return -1;
    constexpr int kDataSecurityBase{ZR_DATA_SECURITY_SUBTYPE_BASE};
    if (pos >= kDataSecurityBase)
        return zr::kDataSecurityLogType * kPerType + (pos - kDataSecurityBase) + 1;
    return zr::kTrafficLogType * kPerType + pos + 1;
}

}  // extern "C"
