// The data security family's table: for every data security log id, the kind
// of its 3004-byte record and where each of its arguments lands in it. The
// log daemon reads the records; the library gives the fields no names beyond
// their positions.
#pragma once

#include "syslog/format/offset_layout.hpp"
#include "syslog/format/record_writer.hpp"
#include "zr_syslog_security_records.h"

namespace zr {

// The layouts by record kind. Kinds 2 and 5 start their fields one byte later
// than the others; kinds 7 and 10 put their second (text, u16) pair after the third.
inline constexpr auto kDataSecurityKind0 =
    ZR_OFFSET_LAYOUT("—8, —8, —i, t256/4, t16/260, t32/276, t64/308, d8/372, t64/380, d8/444, —8, t16/452");
inline constexpr auto kDataSecurityKind1 =
    ZR_OFFSET_LAYOUT("t64/20, t32/84, t16/4, t1024/132, t16/116, t8/1156, t512/1164, t64/1676");
inline constexpr auto kDataSecurityKind2 = ZR_OFFSET_LAYOUT(
    "t64/21, t32/85, t16/5, t512/1905, t128/149, t8/2417, t512/2425, t64/2937, t32/117, t1500/405, t128/277");
inline constexpr auto kDataSecurityKind3 =
    ZR_OFFSET_LAYOUT("t64/20, t32/84, t16/4, t16/116, t32/164, t32/132, t512/196, t8/708, t512/716, t64/1228");
inline constexpr auto kDataSecurityKind4 =
    ZR_OFFSET_LAYOUT("t64/20, t32/84, t16/4, t64/124, t8/116, t256/188, t64/444, t64/508, t32/572, t256/604");
inline constexpr auto kDataSecurityKind5 = ZR_OFFSET_LAYOUT(
    "t64/21, t32/85, t16/5, t32/2037, t8/2069, t512/2077, t64/2589, t512/117, t128/629, t512/757, t128/1909, "
    "t128/1781");
inline constexpr auto kDataSecurityKind6 = ZR_OFFSET_LAYOUT(
    "t64/20, t32/84, t16/4, t128/364, t512/492, t16/276, t32/180, t8/292, t64/300, t64/212, t64/116, t64/2536, "
    "t32/1004, t1500/1036");
inline constexpr auto kDataSecurityKind7 = ZR_OFFSET_LAYOUT(
    "t64/4, u16/68, t64/136, u16/200, t64/70, u16/134, t64/202, u16/266, t32/268, t32/300, t256/332, t32/588, "
    "t16/620, t16/636, t128/652, t32/781, t16/813");
inline constexpr auto kDataSecurityKind8 = ZR_OFFSET_LAYOUT(
    "t16/20, d8/36, t16/44, d8/60, t16/68, d8/84, t16/92, d8/108, t32/116, t32/340, t16/4, t32/148, t128/180, "
    "t32/308, t16/372");
inline constexpr auto kDataSecurityKind9 = ZR_OFFSET_LAYOUT(
    "t64/20, t32/84, t16/4, t1024/308, t32/180, t8/1332, t64/1340, t64/244, t64/116, t64/1404, t32/212, "
    "t1500/1468");
inline constexpr auto kDataSecurityKind10 = ZR_OFFSET_LAYOUT(
    "t64/4, u16/68, t64/136, u16/200, t64/70, u16/134, t64/202, u16/266, t32/268, t32/300");
inline constexpr auto kDataSecurityKind11 =
    ZR_OFFSET_LAYOUT("t64/20, t32/84, t16/4, t8/116, t256/124, t64/380, t64/444, t32/508, t256/540");
inline constexpr auto kDataSecurityKind12 = ZR_OFFSET_LAYOUT(
    "t64/4, u16/68, t32/70, t64/102, u16/166, t32/168, t32/200, t16/232, t16/248, t16/264, t16/280, t32/296, "
    "t8/328, t256/336, t16/592, t16/608, u32/624, t256/628");

inline constexpr RecordRow kDataSecurityRows[] = {
    // log id          kind  layout                  subtype
    {one_id(0x4438e60e), 10, kDataSecurityKind10},  // nbr
    {one_id(0x4438e60f), 7, kDataSecurityKind7},    // nbr
    {one_id(0x464ce61b), 9, kDataSecurityKind9},    // cf
    {one_id(0x464ce61d), 2, kDataSecurityKind2},    // cf
    {one_id(0x464ce61e), 5, kDataSecurityKind5},    // cf
    {one_id(0x464ce622), 3, kDataSecurityKind3},    // cf
    {one_id(0x464ce627), 8, kDataSecurityKind8},    // nbr
    {one_id(0x464ce628), 6, kDataSecurityKind6},    // cf
    {one_id(0x464ce629), 1, kDataSecurityKind1},    // cf
    {one_id(0x464ce62a), 4, kDataSecurityKind4},    // cf
    {one_id(0x464ce62b), 11, kDataSecurityKind11},  // cf
    {one_id(0x4684e401), 0, kDataSecurityKind0},    // dlp
    {one_id(0x46d8e402), 12, kDataSecurityKind12},  // cf
};

inline constexpr RecordTable kDataSecurityTable{ZR_DATA_SECURITY_RECORD_SIZE, ZR_RECORD_KIND_OFFSET, false,
                                                kDataSecurityRows};

}  // namespace zr
