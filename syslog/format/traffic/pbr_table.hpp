// The PBR family's table: the four PBR log ids with their argument lists and
// the reformatter that renders them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"
#include "syslog/format/traffic/pbr_record.hpp"

namespace zr {

// The three addresses are taken into these slots and stored after the walk,
// in the form of the layout's family.
inline constexpr uint16_t kPbrSrcSlot = 0;
inline constexpr uint16_t kPbrDstSlot = 1;
inline constexpr uint16_t kPbrNexthopSlot = 2;

struct PbrLayout {
    std::string_view title;
    uint8_t family;  // IPv4: host-order values; IPv6: texts
    std::span<const ArgStep> steps;
};

// The reformatters of the family, as bits of a row's `renders`.
enum PbrRenders : uint32_t {
    kPbrDefaultForm = 1u << 0,  // the common header and the remote body
};

struct PbrLogId {
    LogIdRun ids;
    const PbrLayout *layout;
    uint32_t renders;
};

std::span<const PbrLogId> pbr_log_ids();
std::span<const Reformatter> pbr_reformatters();

// The row of log_id, or null for an id that is no PBR log id.
const PbrLogId *find_pbr_log_id(uint32_t log_id);

}  // namespace zr
