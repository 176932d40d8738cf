// Web surfing logs: the format callback that lifts the URL filter's arguments
// into the web surfing view and renders the web text behind it, and the log
// daemon's local text generator.
#include <cstring>

#include "syslog/format/body_line.hpp"
#include "syslog/format/traffic/web_surfing_table.hpp"
#include "syslog/format/traffic/traffic_format.hpp"
#include "syslog/format/traffic/web_surfing_text.hpp"
#include "zr_syslog.h"

namespace zr {
namespace {

// The local text: 0 for a record that is no web surfing record.
int local_web_text(uint32_t log_id, const TrafficRecord &rec, char *buf, size_t size)
{
    buf[0] = '\0';
    if (rec.subtype != ZR_TRAFFIC_SUBTYPE_WEB_SURFING) return 0;
    return render_web_text(log_id, rec, buf, size);
}

int web_surfing_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len, const char *fmt, va_list ap)
{
    if (buf == nullptr || private_len == nullptr || size <= 0) return -1;
    const WebSurfingLogId *id = find_web_surfing_log_id(log_id);
    // An id without an argument list keeps the daemon's own text and no record.
    if (id == nullptr || id->layout == nullptr) {
        if (fmt == nullptr) return -1;
        *private_len = 0;
        return format_daemon_text(0, buf, size, fmt, ap);
    }

    constexpr int kRecord = static_cast<int>(kTrafficRecordSize);
    if (size <= kRecord) return -1;
    *private_len = kTrafficRecordSize;

    // Built aside and copied, so the caller's buffer needs no alignment.
    TrafficRecord rec;
    std::memset(&rec, 0, sizeof rec);
    rec.subtype = ZR_TRAFFIC_SUBTYPE_WEB_SURFING;
    va_list args;
    va_copy(args, ap);
    TakenArg taken[kMaxTakenArgs] = {};
    walk_arguments(id->layout->steps, reinterpret_cast<unsigned char *>(&rec), taken, args);
    va_end(args);
    rec.web_surfing.text_kind = id->text_kind;
    return put_traffic_record_and_text(rec, buf, size,
                                       [&](char *text, size_t room) { return local_web_text(log_id, rec, text, room); });
}

}  // namespace
}  // namespace zr

extern "C" {

int zr_syslog_traffic_web_surfing_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                             const char *fmt, va_list ap)
{
    return zr::web_surfing_log_format(log_id, buf, size, private_len, fmt, ap);
}

int logd_traffic_web_surfing_get_log_msg_str(uint32_t log_id, const traffic_log_hdr *rec, char *buf, int size)
{
    if (!zr::traffic_record_given(rec)) return -1;
    if (buf == nullptr || size <= 0) return -1;
    return zr::clamp_text(zr::local_web_text(log_id, *rec, buf, static_cast<size_t>(size)), size);
}
}
