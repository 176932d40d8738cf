// Which counter a log id counts in: its log type, or for Traffic and
// Data-Security logs its subtype.
#include "zr_syslog_counter.h"
#include "zr_syslog_module.h"

extern "C" int zr_syslog_get_log_counter_index(uint32_t log_id)
{
    const uint32_t type = ZR_LOG_ID_TYPE(log_id);
    if (type == 3) {
        const int s = get_traffic_subtype(log_id);
        return s >= 0 ? ZR_SYSLOG_TRAFFIC_COUNTER_BASE + s : -1;
    }
    if (type == 14) {
        const int s = get_data_security_subtype(log_id);
        return s >= 0 ? ZR_SYSLOG_DATA_SECURITY_COUNTER_BASE + s : -1;
    }
    return type <= ZR_LOG_TYPE_MAX ? static_cast<int>(type) : -1;
}
