/* Log vocabulary tables (log types, severities, format types, default tables) and translation. */
#ifndef ZR_SYSLOG_VOCAB_H
#define ZR_SYSLOG_VOCAB_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
