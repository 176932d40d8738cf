// Log type numbers that the vocabulary treats apart, and the numbers of the traffic
// and data security subtypes (data security counted from its own 0).
#pragma once

#include <cstdint>

namespace zr {

inline constexpr int kTrafficLogType = 3;
inline constexpr int kDebugLogType = 4;
inline constexpr int kDataSecurityLogType = 14;

enum TrafficSubtype : int {
    kTrafficSession = 0,
    kTrafficNat = 1,
    kTrafficUrlFilter = 2,
    kTrafficPbrSession = 3,
    kTrafficSlb = 4,
    kTrafficWafAccess = 5,
    kTrafficGslb = 6,
    kTrafficSslInspection = 7,
};

enum DataSecuritySubtype : int {
    kDataSecurityDlp = 0,
    kDataSecurityCf = 1,
    kDataSecurityNbr = 2,
};

inline constexpr int kNoSubtype = -1;

}  // namespace zr
