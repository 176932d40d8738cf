/* Library initialisation, FIFO endpoints, the send entries and send-failure accounting. */
#ifndef ZR_SYSLOG_SEND_H
#define ZR_SYSLOG_SEND_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

ZR_END_DECLS

#endif
