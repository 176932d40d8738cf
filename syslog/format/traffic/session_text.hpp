// The session family's texts: the standard and ZTNA session texts, the
// ACL-profile text and the partner key=value lines, each written from a
// template. Used by the local text generators and the reformatters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "syslog/format/traffic/session_record.hpp"

namespace zr {

struct SessionLogId;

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

// A broken-down time of t in local time, or shifted from clock when given.
// Zero when t has no local time.
std::tm session_time(int64_t t, const SessionClock *clock);

// The texts below write into buf (size bytes, NUL-terminated when size > 0)
// and return the length of the whole text, which exceeds size - 1 when it was
// cut.

// The session text of rec in the style's form, by the text kind of the row
// (null: an id that is no session log id).
int render_session_text(const SessionLogId *id, const TrafficRecord &rec, const char *protocol_name,
                        const SessionTextStyle &style, char *buf, size_t size);

// The ACL-profile text from the texts at hand and the record's ports, profile and sequence.
int render_acl_text(const TrafficRecord &rec, const char *protocol_name, const char *src_text, const char *dst_text,
                    const char *action_text, char *buf, size_t size);

// The partner key=value line of rec printing log id `printed_id`: the end
// line for end actions (times shifted from clock), else the short line.
int render_partner_text(uint32_t printed_id, const TrafficRecord &rec, const char *protocol_name,
                        const SessionClock &clock, char *buf, size_t size);

}  // namespace zr
