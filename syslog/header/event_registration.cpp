// Registration of the event family: the format callback for the login event
// ids and the S5000 and S6000 reformatters for the ids the event table gives
// them. Each init runs every registration and answers -1 when any failed.
#include "syslog/format/family_registration.hpp"
#include "syslog/header/event_record.hpp"
#include "syslog/header/event_table.hpp"

extern "C" {

int zr_syslog_event_log_format_init(void)
{
    return zr::register_format_callback(zr::event_log_ids(), zr_syslog_event_log_sgcc5000_format,
                                        [](const zr::EventLogId &r) { return !r.arguments.empty(); })
        .status();
}

int zr_syslog_event_log_reformat_init(void)
{
    return zr::register_reformatters(zr::event_log_ids(), zr::event_reformatters()).status();
}
}
