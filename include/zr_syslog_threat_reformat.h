/* Threat logs: labelled-block, header and key=value forms, base64 payloads, SGCC S5000 form. */
#ifndef ZR_SYSLOG_THREAT_REFORMAT_H
#define ZR_SYSLOG_THREAT_REFORMAT_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
