// Registry functions the transport calls whose public declarations have not
// reached this branch yet. Removed once the registry headers declare them.
#pragma once

#include <cstdint>

extern "C" {
int zr_syslog_log_counter_init(int module);
int zr_syslog_log_send_add(uint32_t log_id);
int zr_syslog_log_drop_add(uint32_t log_id);
}
