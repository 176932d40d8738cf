// Threat logs: format callback and its registration.
#include "syslog/format/security/threat_record.hpp"

extern "C" {
ZR_API void *threat_log_hdr = nullptr;
ZR_API void *web_event_log_hdr = nullptr;

int zr_syslog_threat_log_format_init(void) { return 0; }
}
