// The web surfing family's table: every web surfing log id with its argument
// list and the text kind the format callback writes. The family has no
// reformatters: remote servers get these logs in the standard form.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"
#include "syslog/format/traffic/web_surfing_record.hpp"

namespace zr {

struct WebSurfingLayout {
    std::string_view title;
    std::span<const ArgStep> steps;
};

struct WebSurfingLogId {
    LogIdRun ids;
    // Null for an id without an argument list: no record, the daemon's own text.
    const WebSurfingLayout *layout;
    uint8_t text_kind;  // written into the record; 0: the text follows the log id
    uint32_t renders;   // no reformatter renders these ids
};

std::span<const WebSurfingLogId> web_surfing_log_ids();

// The row of log_id, or null for an id that is no web surfing log id.
const WebSurfingLogId *find_web_surfing_log_id(uint32_t log_id);

}  // namespace zr
