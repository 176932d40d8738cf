// Registration of the address translation logs: the format callbacks and
// reformatters of the NAT and DS-Lite ids, then those of the NAT444 and
// NAT664 port-block ids, as their tables give them.
#include "syslog/format/family_registration.hpp"
#include "syslog/format/traffic/nat_table.hpp"
#include "syslog/format/traffic/port_block_table.hpp"
#include "zr_syslog_traffic_nat.h"

extern "C" {

int zr_syslog_traffic_nat_log_format_init(void)
{
    zr::RegistrationResult result = zr::register_format_callbacks(
        zr::nat_log_ids(), [](const zr::NatLogId &row) { return row.format; });
    result.add(zr::register_format_callbacks(zr::port_block_log_ids(), [](const zr::PortBlockLogId &row) {
                   return row.format;
               }).status());
    return result.status();
}

int zr_syslog_traffic_nat_log_reformat_init(void)
{
    zr::RegistrationResult result = zr::register_reformatters(zr::nat_log_ids(), zr::nat_reformatters());
    result.add(zr::register_reformatters(zr::port_block_log_ids(), zr::port_block_reformatters()).status());
    return result.status();
}
}
