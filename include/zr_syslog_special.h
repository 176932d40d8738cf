/* Special send paths: second CPU, standard fill, threat composer, local-database messages. */
#ifndef ZR_SYSLOG_SPECIAL_H
#define ZR_SYSLOG_SPECIAL_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
