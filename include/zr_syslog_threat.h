/* Threat logs: record view and format callback. */
#ifndef ZR_SYSLOG_THREAT_H
#define ZR_SYSLOG_THREAT_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
