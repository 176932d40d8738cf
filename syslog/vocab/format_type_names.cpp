// Display names of the record format types and of the server format types.
#include "zr_syslog_vocab.h"

#include <span>

#include "syslog/vocab/name_lookup.hpp"

extern "C" {

// Display texts only: the reformat registry takes 1 for the S5000 family and 2 for S6000.
const char *const log_format_type_str[8] = {
    "default", "SGCC-S6000", "SGCC-S5000", "CUCC", "SGWSM", "ZTNA", "MAX_VALUE", nullptr,
};

const char *const log_server_format_type_2_str[10] = {
    "Any",  "default", "SGCC-S6000", "SGCC-S5000",     "CMX",
    "CUCC", "SGWSM",   "ZTNA",       "CTCC-cloudbank", "MAX_VALUE",
};

const char *zr_syslog_get_format_type_str(uint32_t value)
{
    return zr::name_at(log_format_type_str, value, "");
}

// "MAX_VALUE" only closes the enumeration; it is never a server's type.
const char *zr_syslog_get_server_format_type_str(uint32_t value)
{
    return zr::name_at(std::span(log_server_format_type_2_str).first(9), value, "");
}

}  // extern "C"
