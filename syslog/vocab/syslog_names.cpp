// Syslog severities, facilities and month abbreviations.
#include "zr_syslog_vocab.h"

#include "syslog/vocab/name_lookup.hpp"

extern "C" {

const char *const log_severity[8] = {
    "EMERG", "ALERT", "CRIT", "ERR", "WARNING", "NOTICE", "INFO", "DEBUG",
};

// Exported for the programs that configure remote servers; the library does not read it.
const char *const logging_syslog_facility_str[8] = {
    "local0", "local1", "local2", "local3", "local4", "local5", "local6", "local7",
};

const char *const month_str[12] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

const char *zr_syslog_severity_int2str(uint32_t severity)
{
    return zr::name_at(log_severity, severity);
}

int zr_syslog_severity_str2int(const char *name) { return zr::index_of(log_severity, name); }

}  // extern "C"
