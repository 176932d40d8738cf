// The sandbox family's table: the one sandbox log id and where each of its
// arguments lands in its 926-byte record.
#pragma once

#include "syslog/format/offset_layout.hpp"
#include "syslog/format/record_writer.hpp"
#include "zr_syslog_security_records.h"

namespace zr {

inline constexpr auto kSandboxFields = ZR_OFFSET_LAYOUT(
    "t32/0, t256/32, t64/288, u16/352, t64/354, u16/418, t32/788, t10/820, t256/532, t96/420, t16/516, t64/830, "
    "t32/894");

inline constexpr RecordRow kSandboxRows[] = {
    {one_id(0x4688a401), 0, kSandboxFields},  // FLOW, submodule 34
};

inline constexpr RecordTable kSandboxTable{ZR_SANDBOX_RECORD_SIZE, kNoStamp, true, kSandboxRows};

}  // namespace zr
