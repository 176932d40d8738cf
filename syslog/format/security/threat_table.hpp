// The threat family's table: every threat log id with the reformatters that
// render it and, for the ids whose daemons pass a pointer to their threat
// record among the arguments, where that pointer stands.
#pragma once

#include <cstdint>
#include <span>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"

namespace zr {

// The reformatters of the family, as bits of a row's `renders`.
enum ThreatRenders : uint32_t {
    kThreatBlockForm = 1u << 0,        // destination key 5: label block
    kThreatHeaderBlockForm = 1u << 1,  // key 11: common header and label block with places
    kThreatKeyValueForm = 1u << 2,     // key 12: key=value line
    kThreatSgcc5000Form = 1u << 3,     // key 4, format type 1: the SGCC S5000 form
};

// The slot the record pointer is taken into.
inline constexpr uint16_t kThreatRecordSlot = 0;

struct ThreatLogId {
    LogIdRun ids;
    // The arguments up to the record pointer, stepped over by width; empty for
    // the ids without a format callback (their daemons fill the record in the
    // send buffer themselves and send with zr_vsyslog_threat).
    std::span<const ArgStep> record_pointer;
    uint32_t renders;
};

std::span<const ThreatLogId> threat_log_ids();
std::span<const Reformatter> threat_reformatters();

// The row of log_id, or null for an id that is no threat log id.
const ThreatLogId *find_threat_log_id(uint32_t log_id);

}  // namespace zr
