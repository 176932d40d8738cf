// Which traffic or data security subtype a log id belongs to. The traffic subtype
// follows from the submodule, with a few session-submodule ids that are NAT or PBR
// logs; the data security subtype is a list of whole ids.
#include "zr_syslog_module.h"

#include <algorithm>
#include <array>

#include "syslog/vocab/log_subtype.hpp"

namespace zr {
namespace {

constexpr uint32_t kTrafficType = 3;
constexpr uint32_t kDataSecurityType = 14;
constexpr uint32_t kSessionSubmodule = 9;

struct SubmoduleSubtype {
    uint32_t submodule;
    int subtype;
};

constexpr std::array kSubtypeBySubmodule = {
    SubmoduleSubtype{1, kTrafficSslInspection}, SubmoduleSubtype{2, kTrafficNat},
    SubmoduleSubtype{kSessionSubmodule, kTrafficSession}, SubmoduleSubtype{14, kTrafficUrlFilter},
    SubmoduleSubtype{42, kTrafficWafAccess},    SubmoduleSubtype{46, kTrafficGslb},
    SubmoduleSubtype{62, kTrafficSlb},
};

// Session-submodule ids that carry NAT records.
constexpr std::array<uint32_t, 10> kSessionSubmoduleNatIds = {
    0x44243410, 0x44243453, 0x4424360e, 0x4424360f, 0x44243611,
    0x44243612, 0x44243651, 0x44243652, 0x44243654, 0x44243655,
};
// Session-submodule ids that carry PBR session records.
constexpr uint32_t kPbrFirstId = 0x44243629;
constexpr uint32_t kPbrLastId = 0x4424362c;

struct IdSubtype {
    uint32_t log_id;
    int subtype;
};

constexpr std::array kDataSecuritySubtypeById = {
    IdSubtype{0x4684e401, kDataSecurityDlp},
    IdSubtype{0x464ce61b, kDataSecurityCf}, IdSubtype{0x464ce61d, kDataSecurityCf},
    IdSubtype{0x464ce61e, kDataSecurityCf}, IdSubtype{0x464ce622, kDataSecurityCf},
    IdSubtype{0x464ce628, kDataSecurityCf}, IdSubtype{0x464ce629, kDataSecurityCf},
    IdSubtype{0x464ce62a, kDataSecurityCf}, IdSubtype{0x464ce62b, kDataSecurityCf},
    IdSubtype{0x46d8e402, kDataSecurityCf},
    IdSubtype{0x4438e60e, kDataSecurityNbr}, IdSubtype{0x4438e60f, kDataSecurityNbr},
    IdSubtype{0x464ce627, kDataSecurityNbr},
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
    if (ZR_LOG_ID_TYPE(log_id) != zr::kTrafficType) return zr::kNoSubtype;
    const auto *hit = std::ranges::find(zr::kSubtypeBySubmodule, ZR_LOG_ID_SUBMODULE(log_id),
                                        &zr::SubmoduleSubtype::submodule);
    if (hit == zr::kSubtypeBySubmodule.end()) return zr::kNoSubtype;
    if (hit->submodule == zr::kSessionSubmodule) return zr::session_submodule_subtype(log_id);
    return hit->subtype;
}

int get_data_security_subtype(uint32_t log_id)
{
    if (ZR_LOG_ID_TYPE(log_id) != zr::kDataSecurityType) return zr::kNoSubtype;
    const auto *hit =
        std::ranges::find(zr::kDataSecuritySubtypeById, log_id, &zr::IdSubtype::log_id);
    return hit != zr::kDataSecuritySubtypeById.end() ? hit->subtype : zr::kNoSubtype;
}

}  // extern "C"
