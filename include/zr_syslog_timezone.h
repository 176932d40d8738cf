/* Time zones and local time adjustment. */
#ifndef ZR_SYSLOG_TIMEZONE_H
#define ZR_SYSLOG_TIMEZONE_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
