// Standard-fill path: compose a record and turn it at once into the text of a
// remote syslog message in the caller's buffer, without the log daemon.
#include "syslog/transport/composer.hpp"
#include "zr_syslog_header.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_send_paths.h"

namespace {

// Composing and encapsulating are separate steps joined by the shared log_send_buf.
// zr_vsyslog_directly_va composes into that buffer, replaces the severity and hands the record to
// zr_vsyslog_directly_encap_buf, which settles the type number and has the text written to out.
// The second step also works alone on a finished record. Its success value is the filler's
// positive result, while the composing entry point returns 0.
constexpr uint32_t kLogTypeEvent = 0;
constexpr uint32_t kLogTypeAlarm = 1;

}  // namespace

extern "C" {

int zr_vsyslog_directly_encap_buf(const zr_log_record_t *record, uint32_t /*unused_length*/, char *out,
                                  const char *serial_number, const char *type_prefix, const char *host_name,
                                  const char *device_tag, uint16_t /*unused*/, const struct tm *tm,
                                  uint64_t record_time, const zr_log_server_cfg_t *server, uint8_t short_header) {
    if (record == nullptr) return -1;
    uint32_t log_type = ZR_LOG_ID_TYPE(record->hdr.log_id);
    if (log_type > ZR_LOG_TYPE_MAX) {
        console_print("LOGD: recv a log with incorrect log type: %d\n", static_cast<int>(log_type));
        return -1;
    }
    // Events of severity critical or worse are named as alarms.
    if (log_type == kLogTypeEvent) log_type = record->hdr.severity <= 2 ? kLogTypeAlarm : kLogTypeEvent;

    // Only the argument carries the alarm type: an event of severity 2 goes in as type 1 while its
    // log_id still says 0.
    const int n = zr_fill_standard_log_2_buff(log_type, record, out, serial_number, type_prefix, host_name,
                                              device_tag, tm, static_cast<time_t>(record_time), server,
                                              short_header);
    // Zero counts as failure too, so callers get a positive value or -1.
    return n > 0 ? n : -1;
}

int zr_vsyslog_directly_va(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap,
                           const char *serial_number, const char *type_prefix, const char *host_name,
                           const char *device_tag, char *out, uint16_t unused, const struct tm *tm,
                           uint64_t record_time, uint32_t severity, const zr_log_server_cfg_t *server,
                           uint8_t short_header) {
    if (zr::compose_record(vsys_id, log_id, fmt, ap) != 0) return -1;
    // Set between composing and encapsulating, because the event or alarm choice reads it: 2 turns
    // an event into an alarm, 3 does not.
    log_send_buf.hdr.severity = severity;
    const int n = zr_vsyslog_directly_encap_buf(&log_send_buf, 0, out, serial_number, type_prefix, host_name,
                                                device_tag, unused, tm, record_time, server, short_header);
    return n > 0 ? 0 : -1;
}
}
