/* Common remote-syslog header, server-format dispatch, customer headers and device identity. */
#ifndef ZR_SYSLOG_HEADER_H
#define ZR_SYSLOG_HEADER_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
