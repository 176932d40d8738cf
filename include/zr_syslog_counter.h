/* Per-type send and drop counters. */
#ifndef ZR_SYSLOG_COUNTER_H
#define ZR_SYSLOG_COUNTER_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
