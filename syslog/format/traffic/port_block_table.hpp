// The port-block family's table: every NAT444 and NAT664 log id with its
// format callback, its local text generator, its event code, the message ids
// of its remote headers and the reformatters that render it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"
#include "syslog/format/traffic/port_block_record.hpp"

namespace zr {

struct PortBlockLayout {
    std::string_view title;
    PortBlockFamily family;
    PortBlockEvent event;
    std::span<const ArgStep> steps;
};

// The reformatters of the family, as bits of a row's `renders`.
enum PortBlockRenders : uint32_t {
    kNat444PortBlockForm = 1u << 0,   // default format
    kNat444SessionForm = 1u << 1,
    kNat664PortBlockForm = 1u << 2,
    kNat664SessionForm = 1u << 3,
    kCuccPortBlockForm = 1u << 4,     // CUCC format, NAT444 only
    kCuccSessionStartForm = 1u << 5,
    kCuccSessionEndForm = 1u << 6,
};

using PortBlockTextFn = int (*)(const traffic_log_hdr *rec, char *buf, int size);

struct PortBlockLogId {
    LogIdRun ids;
    zr_log_format_cb format;
    std::string_view format_name;
    PortBlockTextFn local_text;
    const PortBlockLayout *layout;
    uint16_t event_code;
    std::string_view event;       // what the local text calls it
    std::string_view msgid;       // of the default-format header
    std::string_view cucc_msgid;  // of the CUCC header; empty when the id has no CUCC form
    uint32_t renders;
};

std::span<const PortBlockLogId> port_block_log_ids();
std::span<const Reformatter> port_block_reformatters();

// The row of log_id, or null for an id that is no port-block log id.
const PortBlockLogId *find_port_block_log_id(uint32_t log_id);
// The row whose format callback (or local text generator) is the one given, or null.
const PortBlockLogId *find_port_block_log_id_by_callback(zr_log_format_cb cb);
const PortBlockLogId *find_port_block_log_id_by_text(PortBlockTextFn fn);
// The NAT444 row of an event code (1 to 5), or null.
const PortBlockLogId *find_nat444_event(uint16_t event_code);

}  // namespace zr
