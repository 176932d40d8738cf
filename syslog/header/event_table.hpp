// The event family's table: every event log id the SGCC receivers take, with
// the arguments the format callback lifts into the event record and the
// reformatters that render it.
#pragma once

#include <cstdint>
#include <span>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"

namespace zr {

// The reformatters of the family, as bits of a row's `renders`.
enum EventRenders : uint32_t {
    kEventSgcc5000Login = 1u << 0,       // S5000 header, the login body with the two texts
    kEventSgcc5000Common = 1u << 1,      // S5000 header, the stored message text
    kEventSgcc6000DeviceInfo = 1u << 2,  // the S6000 header of kind 0 alone
    kEventSgcc6000Text = 1u << 3,        // the S6000 header of kind 1, the stored message text
};

struct EventLogId {
    LogIdRun ids;
    // The arguments the format callback reads into the event record; empty for
    // the ids without a format callback (their text is the daemon's own).
    std::span<const ArgStep> arguments;
    const char *fixed_field1;  // non-null: field1 holds this text rather than an argument
    const char *login_body;    // the S5000 login body (a catalogue format) of the login rows
    uint32_t renders;
};

std::span<const EventLogId> event_log_ids();
std::span<const Reformatter> event_reformatters();

// The row of log_id, or null for an id that is no event log id.
const EventLogId *find_event_log_id(uint32_t log_id);

}  // namespace zr
