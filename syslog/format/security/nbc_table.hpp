// The NBC family's table: for every NBC log id, the kind of its 3004-byte
// record (the form of the data security record) and where each of its
// arguments lands in it. Kind numbers are the NBC log type's own; several
// layouts are data security layouts under other kinds.
#pragma once

#include "syslog/format/offset_layout.hpp"
#include "syslog/format/record_writer.hpp"
#include "syslog/format/security/data_security_table.hpp"
#include "zr_syslog_security_records.h"

namespace zr {

inline constexpr auto kNbcKind4 =
    ZR_OFFSET_LAYOUT("t16/20, t32/36, t16/4, t32/68, t64/100, t64/164, t512/1252, t1024/228");
inline constexpr auto kNbcKind5 = ZR_OFFSET_LAYOUT(
    "t16/20, t32/36, t16/4, t32/68, t32/228, t8/772, t512/780, t64/1292, t64/100, t64/164, t512/260");
inline constexpr auto kNbcKind6 = ZR_OFFSET_LAYOUT("t16/20, t16/36, t32/52, t16/4, t32/84, t512/116, t32/628");
// Data security kind 8 without its 10th and 15th arguments.
inline constexpr auto kNbcKind7 = ZR_OFFSET_LAYOUT(
    "t16/20, d8/36, t16/44, d8/60, t16/68, d8/84, t16/92, d8/108, t32/116, t16/4, t32/148, t128/180, t32/308");
inline constexpr auto kNbcKind8 = ZR_OFFSET_LAYOUT("t16/20, t32/36, t16/4, t128/68, t128/196");

inline constexpr RecordRow kNbcRows[] = {
    // log id          kind  layout
    {one_id(0x464c7618), 6, kNbcKind6},
    {one_id(0x464c7619), 7, kNbcKind7},
    {one_id(0x464c761f), 8, kNbcKind8},
    {one_id(0x464c7620), 5, kNbcKind5},
    {one_id(0x464c7621), 4, kNbcKind4},
    {one_id(0x464c7623), 9, kDataSecurityKind9},
    {one_id(0x464c7624), 10, kDataSecurityKind6},
    {one_id(0x464c7625), 1, kDataSecurityKind2},
};

inline constexpr RecordTable kNbcTable{ZR_NBC_RECORD_SIZE, ZR_RECORD_KIND_OFFSET, true, kNbcRows};

}  // namespace zr
