// The two null-terminated init vectors: every formatter module registers its
// callbacks from one of these functions during library initialisation.
#include "zr_syslog_registry.h"

// Gives run_all in registry_init.cpp its work: it calls the entries in order up to the null,
// carries on after a failure and returns the first non-zero result. The format vector finishes
// before the reformat one starts. Tables must be created beforehand, since create_table frees the
// old table.
zr_syslog_module_init_fn zr_syslog_module_format_init_vectors[] = {
    zr_syslog_event_log_format_init,
    zr_syslog_traffic_session_log_format_init,
    zr_syslog_traffic_nat_log_format_init,
    zr_syslog_traffic_pbr_log_format_init,
    zr_syslog_traffic_adc_log_format_init,
    zr_syslog_traffic_web_surfing_log_format_init,
    zr_syslog_health_check_log_format_init,
    zr_syslog_sandbox_log_format_init,
    zr_syslog_threat_log_format_init,
    zr_syslog_nbc_log_format_init,
    zr_syslog_data_security_log_format_init,
    zr_syslog_endpoint_identify_log_format_init,
    zr_syslog_epp_log_format_init,
    zr_syslog_adc_security_log_format_init,
    zr_syslog_endpoint_tag_log_format_init,
    nullptr,
};

// Holds fewer modules than the format vector; run_all has no length, so the closing null must stay
// last.
zr_syslog_module_init_fn zr_syslog_module_reformat_init_vectors[] = {
    zr_syslog_event_log_reformat_init,
    zr_syslog_traffic_session_log_reformat_init,
    zr_syslog_traffic_nat_log_reformat_init,
    zr_syslog_traffic_pbr_log_reformat_init,
    zr_syslog_threat_log_reformat_init,
    zr_syslog_health_check_log_reformat_init,
    nullptr,
};
