// Threat logs: record view, format callback, reformatters and their registration.
#include "zr_syslog_threat.h"

extern "C" {
int zr_syslog_threat_log_format_init(void) { return 0; }
int zr_syslog_threat_log_reformat_init(void) { return 0; }
}
