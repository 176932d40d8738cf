// Registration of the session family: the format callback and every session
// reformatter, for the ids the session table gives them.
#include "syslog/format/family_registration.hpp"
#include "syslog/format/traffic/session_table.hpp"
#include "zr_syslog_traffic_session.h"

extern "C" {

int zr_syslog_traffic_session_log_format_init(void)
{
    return zr::register_format_callback(zr::session_log_ids(), zr_syslog_traffic_session_log_format).status();
}

int zr_syslog_traffic_session_log_reformat_init(void)
{
    return zr::register_reformatters(zr::session_log_ids(), zr::session_reformatters()).status();
}
}
