/* The appliance services the library calls (device profile, names, output, time, address
 * texts, hash tables, IPC). They are not part of libsyslog: libzrplatform provides them on
 * this build (headers in zrplatform/), and an appliance links its own platform with the
 * same names in their place. */
#ifndef ZR_SYSLOG_PLATFORM_H
#define ZR_SYSLOG_PLATFORM_H

#include "zr_platform.h"

#endif
