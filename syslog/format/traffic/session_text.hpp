// The session texts: one renderer for the standard and ZTNA forms, used by the
// local text generators and by the default and ZTNA reformatters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "syslog/format/traffic/traffic_record.hpp"

namespace zr {

enum class SessionForm : uint8_t { Standard, Ztna };

// Where the end texts take their times from: null renders local time; a clock
// reference shifts the record's local time by the distance to each instant.
struct SessionClock {
    const std::tm *record_tm;
    int64_t record_time;
};

struct SessionTextStyle {
    SessionForm form;
    bool acl_text;  // actions 8 and 9 take the ACL text (else the short text)
    const SessionClock *clock;
};

// The action text of a code: the standard table, or the ZTNA one without the
// two ACL-profile rows.
const char *session_action_text(SessionForm form, uint16_t action);

// Renders the session text of rec into buf (size bytes, NUL-terminated when
// size > 0). Returns the length of the whole text, which exceeds size - 1 when
// it was cut, or -1.
int render_session_text(uint32_t log_id, const TrafficRecord &rec, const char *protocol_name,
                        const SessionTextStyle &style, char *buf, size_t size);

// The local text of a stored record as the log daemon's generators make it: 0
// for a record that is no session record; otherwise as render_session_text.
int local_session_text(uint32_t log_id, const TrafficRecord &rec, SessionForm form, char *buf, size_t size);

// The generators' contract around local_session_text: -1 with the console
// line for a null record, the text cut to size - 1.
int session_text_of_stored_record(uint32_t log_id, const TrafficRecord *rec, SessionForm form, char *buf, int size);

// A broken-down time of t in local time, or shifted from clock when given.
// Zero when t has no local time.
std::tm session_time(int64_t t, const SessionClock *clock);

// min(n, size - 1), -1 for a failed formatter or a buffer without room.
inline int clamp_text(int n, int size) {
    if (n < 0 || size <= 0) return -1;
    return n < size ? n : size - 1;
}

}  // namespace zr
