// Data security logs: the format callback that fills the data security record
// from the daemon's arguments by the family's table, and its registration for
// the table's log ids.
#include "syslog/format/family_registration.hpp"
#include "syslog/format/security/data_security_table.hpp"

extern "C" {

int zr_syslog_data_security_log_format(uint32_t log_id, char *buf, int size, uint32_t *private_len,
                                       const char *fmt, va_list ap)
{
    return zr::write_record_log(zr::kDataSecurityTable, log_id, buf, size, private_len, fmt, ap);
}

int zr_syslog_data_security_log_format_init(void)
{
    return zr::register_format_callback(zr::kDataSecurityTable.rows, zr_syslog_data_security_log_format).status();
}
}
