/* Protocol and ICMP names. */
#ifndef ZR_SYSLOG_PROTOCOL_H
#define ZR_SYSLOG_PROTOCOL_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
