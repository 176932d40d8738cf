// Threat logs: record view, format callback and its registration.
#include "zr_syslog_threat.h"

extern "C" {
int zr_syslog_threat_log_format_init(void) { return 0; }
}
