// Registration of the threat family: the format callback for the ids whose
// daemons pass their record by pointer, and the threat reformatters for the
// ids the threat table gives them. Each init runs every registration and
// answers -1 when any of them failed.
#include "syslog/format/family_registration.hpp"
#include "syslog/format/security/threat_table.hpp"
#include "zr_syslog_threat.h"

extern "C" {

int zr_syslog_threat_log_format_init(void)
{
    return zr::register_format_callback(zr::threat_log_ids(), zr_syslog_threat_log_format,
                                        [](const zr::ThreatLogId &r) { return !r.record_pointer.empty(); })
        .status();
}

int zr_syslog_threat_log_reformat_init(void)
{
    return zr::register_reformatters(zr::threat_log_ids(), zr::threat_reformatters()).status();
}
}
