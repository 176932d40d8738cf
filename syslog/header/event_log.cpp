// Login event logs: the format callback that lifts the event's two texts into
// the event record and formats the message text from the daemon's format
// string behind it.
#include <cstring>

#include "syslog/header/bounded_text.hpp"
#include "syslog/header/event_record.hpp"
#include "syslog/header/event_table.hpp"
#include "syslog/registry/format_callback.hpp"

namespace zr {
namespace {

// Reads the row's arguments from a copy of ap into rec (which the caller has zeroed).
void read_event(const EventLogId &row, EventRecord &rec, va_list ap)
{
    va_list args;
    va_copy(args, ap);
    TakenArg taken[kMaxTakenArgs] = {};
    walk_arguments(row.arguments, reinterpret_cast<unsigned char *>(&rec), taken, args);
    va_end(args);
    if (row.fixed_field1 != nullptr) copy_field(rec.field1, row.fixed_field1);
}

int event_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt, va_list ap)
{
    constexpr int kRecord = static_cast<int>(kEventRecordSize);
    if (buf == nullptr || private_len == nullptr || fmt == nullptr || size <= kRecord) return -1;
    *private_len = kEventRecordSize;

    EventRecord rec;
    std::memset(&rec, 0, sizeof rec);
    if (const EventLogId *row = find_event_log_id(log_id)) read_event(*row, rec, ap);
    std::memcpy(buf, &rec, sizeof rec);

    // The text consumes the same arguments again, from the first.
    return format_daemon_text(kRecord, buf + kRecord, size - kRecord, fmt, ap);
}

}  // namespace
}  // namespace zr

extern "C" int zr_syslog_event_log_sgcc5000_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                                   const char *fmt, va_list ap)
{
    return zr::event_log_format(log_id, buf, size, private_len, fmt, ap);
}
