/* Per-log-id configuration (severity, status). */
#ifndef ZR_SYSLOG_LOGID_CONFIG_H
#define ZR_SYSLOG_LOGID_CONFIG_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
