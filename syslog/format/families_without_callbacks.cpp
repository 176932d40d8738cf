// Families that take part in initialisation but register no callbacks: their
// logs are plain text and render in the standard form.
#include "zr_syslog_registry.h"
#include "zr_syslog_traffic_web_surfing.h"

extern "C" {
int zr_syslog_traffic_adc_log_format_init(void) { return 0; }
int zr_syslog_traffic_waf_access_log_format_init(void) { return 0; }
int zr_syslog_health_check_log_format_init(void) { return 0; }
int zr_syslog_adc_security_log_format_init(void) { return 0; }
int zr_syslog_health_check_log_reformat_init(void) { return 0; }
}
