/* Module names, subtype mapping and module labels. */
#ifndef ZR_SYSLOG_MODULE_H
#define ZR_SYSLOG_MODULE_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
