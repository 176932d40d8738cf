// Families whose formatters are not built yet: they register nothing for now,
// so their logs travel as plain text. Each moves into its own family source
// when it is built.
#include "zr_syslog_registry.h"
#include "zr_syslog_traffic.h"

extern "C" {
int zr_syslog_traffic_nat_log_format_init(void) { return 0; }

int zr_syslog_traffic_nat_log_reformat_init(void) { return 0; }

// Local texts of the traffic families not built yet: no text.
int logd_traffic_nat_get_log_msg_str(const traffic_log_hdr *, char *, int) { return 0; }
}
