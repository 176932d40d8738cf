// Threat logs: reformatters for the remote destinations and their registration.
#include "zr_syslog_threat_reformat.h"

extern "C" {
int zr_syslog_threat_log_reformat_init(void) { return 0; }
}
