// Threat logs: the format callback that copies the daemon's threat record into
// the private part, and its registration.
//
// The daemons pass a pointer to a filled threat record among the variadic
// arguments of their log call, at a fixed position per log id. The arguments
// in front of it are stepped over by width only.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "syslog/registry/format_callback.hpp"
#include "syslog/format/security/threat_record.hpp"

extern "C" {
ZR_API void *threat_log_hdr = nullptr;
ZR_API void *web_event_log_hdr = nullptr;
}

namespace zr {
namespace {

// One log id and the widths of the arguments before its record pointer:
// '8' a pointer or 64-bit integer, '4' an int (or a narrower promoted integer).
struct RecordPointerLayout {
    uint32_t log_id;
    std::string_view widths;
};

// In registration order.
constexpr RecordPointerLayout kLayouts[] = {
    {0x4d049403, "84884" "88888888"},
    {0x4d049404, "84884" "88888888"},
    {0x4b0c9401, "84884" "888888888"},
    {0x4d049407, "84884" "88888888888"},
    {0x4d049408, "84884" "88888888888"},
    {0x4b0c9405, "84884" "888888888"},
    {0x4b0c9406, "84884" "888888888" "44"},
    {0x4b0c9407, "84884" "888888888" "448"},
    {0x4b0c9408, "84884" "888888888" "4484"},
    {0x4b0c9409, "84884" "888888888" "448"},
    {0x4b0c940a, "84884" "8888888888"},
    {0x4b0c940b, "84884" "8888888888"},
    {0x54049401, "84" "8888888"},
};

constexpr bool layouts_are_threat_ids() {
    for (const auto &l : kLayouts) {
        if (((l.log_id >> 12) & 63) != 9 || ((l.log_id >> 8) & 7) != 4) return false;
        for (char w : l.widths)
            if (w != '4' && w != '8') return false;
    }
    return true;
}
static_assert(layouts_are_threat_ids(), "every threat layout is a type-9, severity-4 id with widths 4 or 8");

const RecordPointerLayout *find_layout(uint32_t log_id) {
    for (const auto &l : kLayouts)
        if (l.log_id == log_id) return &l;
    return nullptr;
}

// Steps over the arguments before the record pointer and returns it.
const void *take_record_pointer(std::string_view widths, va_list ap) {
    va_list walk;
    va_copy(walk, ap);
    for (char w : widths) {
        if (w == '8')
            (void)va_arg(walk, void *);
        else
            (void)va_arg(walk, int);
    }
    const void *record = va_arg(walk, const void *);
    va_end(walk);
    return record;
}

int threat_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt,
                      va_list ap) {
    if (size <= static_cast<int>(kThreatRecordSize)) return -1;
    // The private part is the caller's record copied whole; without a record the
    // text area below starts at buf and is cleared there, so no separate clear.
    *private_len = kThreatRecordSize;

    if (const RecordPointerLayout *layout = find_layout(log_id)) {
        const void *record = take_record_pointer(layout->widths, ap);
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

    va_list args;
    va_copy(args, ap);
    const int n = std::vsnprintf(text, static_cast<size_t>(room), fmt, args);
    va_end(args);

    return format_callback_result(used, n, room, text);
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_threat_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                const char *fmt, va_list ap) {
    return zr::threat_log_format(log_id, buf, size, private_len, fmt, ap);
}

int zr_syslog_threat_log_format_init(void) {
    int rc = 0;
    for (const auto &l : zr::kLayouts)
        if (zr_syslog_register_log_format_cb(l.log_id, zr_syslog_threat_log_format) != 0) rc = -1;
    return rc;
}
}
