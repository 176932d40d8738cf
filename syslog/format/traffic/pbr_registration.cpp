// Registration of the PBR family: the format callback and the reformatter for
// the ids the PBR table gives them.
#include "syslog/format/family_registration.hpp"
#include "syslog/format/traffic/pbr_table.hpp"
#include "zr_syslog_traffic_pbr.h"

extern "C" {

int zr_syslog_traffic_pbr_log_format_init(void)
{
    return zr::register_format_callback(zr::pbr_log_ids(), zr_syslog_traffic_pbr_log_format).status();
}

int zr_syslog_traffic_pbr_log_reformat_init(void)
{
    return zr::register_reformatters(zr::pbr_log_ids(), zr::pbr_reformatters()).status();
}
}
