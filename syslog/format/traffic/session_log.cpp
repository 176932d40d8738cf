// Traffic session logs: record view, format callback, text generators,
// reformatters and their registration.
#include "zr_syslog_traffic_session.h"

extern "C" {
int zr_syslog_traffic_session_log_format_init(void) { return 0; }
int zr_syslog_traffic_session_log_reformat_init(void) { return 0; }
}
