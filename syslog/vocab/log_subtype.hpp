// Numbers of the traffic and data security subtypes (positions in the subtype tables,
// data security counted from its own 0).
#pragma once

namespace zr {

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
