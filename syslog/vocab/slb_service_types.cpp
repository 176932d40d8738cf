// Names of the load-balancing service types.
#include "zr_syslog_module.h"

#include "syslog/vocab/name_lookup.hpp"

extern "C" {

const char *const slbd_type_str[9] = {
    "unknown", "http", "https", "imap", "pop3", "smtp", "tcp", "udp", "ftp",
};

int slbd_type_str_2_int(const char *name) { return zr::index_of(slbd_type_str, name); }

}  // extern "C"
