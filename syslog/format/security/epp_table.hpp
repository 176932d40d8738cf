// The EPP family's table: the one EPP log id and where each of its arguments
// lands in its 176-byte record.
#pragma once

#include "syslog/format/offset_layout.hpp"
#include "syslog/format/record_writer.hpp"
#include "zr_syslog_security_records.h"

namespace zr {

inline constexpr auto kEppFields =
    ZR_OFFSET_LAYOUT("t20/0, t20/20, t40/40, t12/80, t12/92, u32/104, t32/108, u32/140, t32/144");

inline constexpr RecordRow kEppRows[] = {
    {one_id(0x44b53401), 0, kEppFields},  // SECURITY, submodule 45
};

inline constexpr RecordTable kEppTable{ZR_EPP_RECORD_SIZE, kNoStamp, true, kEppRows};

}  // namespace zr
