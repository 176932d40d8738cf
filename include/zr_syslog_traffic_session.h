/* Traffic session logs: record view, format callback, text generators and reformatters. */
#ifndef ZR_SYSLOG_TRAFFIC_SESSION_H
#define ZR_SYSLOG_TRAFFIC_SESSION_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
