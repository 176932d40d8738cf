// Registration of the web surfing family: the format callback for every id of
// the web surfing table. There are no reformatters.
#include "syslog/format/family_registration.hpp"
#include "syslog/format/traffic/web_surfing_table.hpp"
#include "zr_syslog_traffic_web_surfing.h"

extern "C" int zr_syslog_traffic_web_surfing_log_format_init(void)
{
    return zr::register_format_callback(zr::web_surfing_log_ids(), zr_syslog_traffic_web_surfing_log_format).status();
}
