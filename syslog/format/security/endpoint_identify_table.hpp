// The endpoint identification family's table: the one endpoint identification
// log id and where each of its arguments lands in its 729-byte record (its
// fifth argument is one byte).
#pragma once

#include "syslog/format/offset_layout.hpp"
#include "syslog/format/record_writer.hpp"
#include "zr_syslog_security_records.h"

namespace zr {

inline constexpr auto kEndpointIdentifyFields =
    ZR_OFFSET_LAYOUT("t32/0, t64/32, t32/96, t40/128, u8/168, t32/169, t16/201, t512/217");

inline constexpr RecordRow kEndpointIdentifyRows[] = {
    {one_id(0x46ad4401), 0, kEndpointIdentifyFields},  // FLOW, submodule 43
};

inline constexpr RecordTable kEndpointIdentifyTable{ZR_ENDPOINT_IDENTIFY_RECORD_SIZE, kNoStamp, false,
                                                    kEndpointIdentifyRows};

}  // namespace zr
