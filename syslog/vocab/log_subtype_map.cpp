// Which traffic or data security subtype a log id belongs to. The traffic subtype
// follows from the submodule, with a few session-submodule ids that are NAT or PBR
// logs; the data security subtype is a list of whole ids.
#include "zr_syslog_module.h"

#include <algorithm>
#include <array>

#include "syslog/vocab/log_type_numbers.hpp"

namespace zr {
namespace {

constexpr uint32_t kSessionSubmodule = 9;

// A submodule (traffic) or a whole log id (data security) and the subtype it names.
struct SubtypeOf {
    uint32_t key;
    int subtype;
};

constexpr std::array kSubtypeBySubmodule = {
    SubtypeOf{1, kTrafficSslInspection}, SubtypeOf{2, kTrafficNat},
    SubtypeOf{kSessionSubmodule, kTrafficSession}, SubtypeOf{14, kTrafficUrlFilter},
    SubtypeOf{42, kTrafficWafAccess},    SubtypeOf{46, kTrafficGslb},
    SubtypeOf{62, kTrafficSlb},
};

// Session-submodule ids that carry NAT records.
constexpr std::array<uint32_t, 10> kSessionSubmoduleNatIds = {
    0x44243410, 0x44243453, 0x4424360e, 0x4424360f, 0x44243611,
    0x44243612, 0x44243651, 0x44243652, 0x44243654, 0x44243655,
};
// Session-submodule ids that carry PBR session records.
constexpr uint32_t kPbrFirstId = 0x44243629;
constexpr uint32_t kPbrLastId = 0x4424362c;

constexpr std::array kDataSecuritySubtypeById = {
    SubtypeOf{0x4684e401, kDataSecurityDlp},
    SubtypeOf{0x464ce61b, kDataSecurityCf}, SubtypeOf{0x464ce61d, kDataSecurityCf},
    SubtypeOf{0x464ce61e, kDataSecurityCf}, SubtypeOf{0x464ce622, kDataSecurityCf},
    SubtypeOf{0x464ce628, kDataSecurityCf}, SubtypeOf{0x464ce629, kDataSecurityCf},
    SubtypeOf{0x464ce62a, kDataSecurityCf}, SubtypeOf{0x464ce62b, kDataSecurityCf},
    SubtypeOf{0x46d8e402, kDataSecurityCf},
    SubtypeOf{0x4438e60e, kDataSecurityNbr}, SubtypeOf{0x4438e60f, kDataSecurityNbr},
    SubtypeOf{0x464ce627, kDataSecurityNbr},
};

// The subtype of a session-submodule id: session unless listed as NAT or PBR.
int session_submodule_subtype(uint32_t log_id)
{
    if (std::ranges::find(kSessionSubmoduleNatIds, log_id) != kSessionSubmoduleNatIds.end())
        return kTrafficNat;
    if (log_id >= kPbrFirstId && log_id <= kPbrLastId) return kTrafficPbrSession;
    return kTrafficSession;
}

}  // namespace
}  // namespace zr

extern "C" {

int get_traffic_subtype(uint32_t log_id)
{
    if (ZR_LOG_ID_TYPE(log_id) != zr::kTrafficLogType) return zr::kNoSubtype;
    const auto *hit = std::ranges::find(zr::kSubtypeBySubmodule, ZR_LOG_ID_SUBMODULE(log_id),
                                        &zr::SubtypeOf::key);
    if (hit == zr::kSubtypeBySubmodule.end()) return zr::kNoSubtype;
    if (hit->key == zr::kSessionSubmodule) return zr::session_submodule_subtype(log_id);
    return hit->subtype;
}

int get_data_security_subtype(uint32_t log_id)
{
    if (ZR_LOG_ID_TYPE(log_id) != zr::kDataSecurityLogType) return zr::kNoSubtype;
    const auto *hit =
        std::ranges::find(zr::kDataSecuritySubtypeById, log_id, &zr::SubtypeOf::key);
    return hit != zr::kDataSecuritySubtypeById.end() ? hit->subtype : zr::kNoSubtype;
}

}  // extern "C"
