// Threat logs: the format callback that copies the daemon's threat record,
// found among the arguments at its id's position, into the private part and
// formats the daemon's own text behind it.
#include <cstdarg>
#include <cstring>

#include "syslog/format/security/threat_record.hpp"
#include "syslog/format/security/threat_table.hpp"
#include "syslog/registry/format_callback.hpp"

extern "C" {
ZR_API void *threat_log_hdr = nullptr;
ZR_API void *web_event_log_hdr = nullptr;
}

namespace zr {
namespace {

// The record pointer among the arguments of ap, by the id's layout.
const void *take_record_pointer(std::span<const ArgStep> steps, va_list ap)
{
    va_list args;
    va_copy(args, ap);
    TakenArg taken[kMaxTakenArgs] = {};
    walk_arguments(steps, nullptr, taken, args);
    va_end(args);
    return taken[kThreatRecordSlot].pointer;
}

int threat_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt, va_list ap)
{
    if (size <= static_cast<int>(kThreatRecordSize)) return -1;
    // The private part is the caller's record copied whole; without a record the
    // text area below starts at buf and is cleared there, so no separate clear.
    *private_len = kThreatRecordSize;

    const ThreatLogId *id = find_threat_log_id(log_id);
    if (id != nullptr && !id->record_pointer.empty()) {
        const void *record = take_record_pointer(id->record_pointer, ap);
        // A log without its record cannot be rendered later; drop it.
        if (record == nullptr) return -1;
        std::memcpy(buf, record, kThreatRecordSize);
    } else {
        *private_len = 0;
    }

    const int used = static_cast<int>(*private_len);
    const int room = size - used;
    char *text = buf + used;
    std::memset(text, 0, static_cast<size_t>(room));
    return format_daemon_text(used, text, room, fmt, ap);
}

}  // namespace
}  // namespace zr

extern "C" int zr_syslog_threat_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                           const char *fmt, va_list ap)
{
    return zr::threat_log_format(log_id, buf, size, private_len, fmt, ap);
}
