// The NAT family's table: every source NAT, destination NAT and DS-Lite log id
// with its format callback, its argument layout and the reformatter that
// renders it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <span>
#include <string_view>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"
#include "syslog/format/traffic/nat_record.hpp"

namespace zr {

enum class NatAddressKind : uint8_t {
    Ipv4,  // a host-order u32 argument
    Ipv6,  // an IPv6 text argument
};

// The arguments of one format callback, in the order the daemons pass them,
// and the kinds of the addresses among them (which set the record's families).
struct NatLayout {
    std::string_view title;
    NatForm form;
    NatAddressKind ends;          // source and destination
    NatAddressKind translated;    // the translated address
    NatAddressKind source_trans;  // the source-translation address (SourceTranslating only)
    std::span<const ArgStep> steps;
    std::span<const ArgStep> tail;  // the user's MAC of the IPv4-only forms
};

// The reformatters of the family, as bits of a row's `renders`: one per callback.
enum NatRenders : uint32_t {
    kNatSnatExpandForm = 1u << 0,
    kNatSnatIpv6Form = 1u << 1,
    kNatSnat4to6Form = 1u << 2,
    kNatSnat6to4Form = 1u << 3,
    kNatDnatExpandForm = 1u << 4,
    kNatDnatIpv6Form = 1u << 5,
    kNatDnat4to6Form = 1u << 6,
    kNatDnat6to4Form = 1u << 7,
    kNatSourceTransIpv6Form = 1u << 8,
    kNatSourceTransExpandForm = 1u << 9,
    kNatSourceTrans4to6Form = 1u << 10,
    kNatSourceTrans6to4Form = 1u << 11,
    kNatDsLiteForm = 1u << 12,
};

struct NatLogId {
    LogIdRun ids;
    zr_log_format_cb format;
    std::string_view format_name;
    const NatLayout *layout;
    uint32_t renders;
};

std::span<const NatLogId> nat_log_ids();
std::span<const Reformatter> nat_reformatters();

// The row of log_id, or null for an id that is no NAT log id.
const NatLogId *find_nat_log_id(uint32_t log_id);
// The row whose format callback is cb, or null.
const NatLogId *find_nat_log_id_by_callback(zr_log_format_cb cb);

// Reads a daemon's arguments from ap into rec (which the caller has zeroed) by
// a row's layout and sets the families its address kinds imply: the walker
// generated for that layout.
using NatWalk = void (*)(TrafficRecord &rec, va_list ap);
NatWalk nat_walk(const NatLogId &row);

}  // namespace zr
