// Pieces shared by the threat reformatters: taking the threat record out of a
// stored log record, and the address texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/address_text.hpp"
#include "syslog/format/security/threat_record.hpp"
#include "zr_syslog_registry.h"

namespace zr {

// A fixed-width text member, whole (up to its width) and terminated.
template <size_t Width>
struct WholeText {
    char text[Width + 1];
    const char *c_str() const { return text; }
};

// The threat record of a stored log, with its text members made safe to print
// with plain "%s": a producer's text that fills its width is kept whole.
struct StoredThreat {
    ThreatRecord record;
    WholeText<sizeof ThreatRecord::src_zone> src_zone;
    WholeText<sizeof ThreatRecord::src_region_name> src_region_name;
    WholeText<sizeof ThreatRecord::src_region_id> src_region_id;
    WholeText<sizeof ThreatRecord::dst_zone> dst_zone;
    WholeText<sizeof ThreatRecord::dst_region_name> dst_region_name;
    WholeText<sizeof ThreatRecord::dst_region_id> dst_region_id;
    WholeText<sizeof ThreatRecord::app_name> app_name;
    WholeText<sizeof ThreatRecord::threat_name> threat_name;
};

// Takes the threat record out of the context's stored record. False when there
// is no record, its stated lengths are unsound or its private part is shorter
// than a threat record.
bool load_threat_record(const zr_reformat_ctx_t *ctx, StoredThreat &out);

// Room for the text of an IPv6 address.
inline constexpr size_t kIpv6TextSize = 40;

}  // namespace zr
