/* zrplatform: the appliance services libsyslog calls (device profile, names and management
 * texts, output, time, bounded copy, address texts, hash tables, IPC). This build's
 * implementation is a set of small local stand-ins; an appliance links its own platform
 * with the same names in their place. Including this header gives all of them. */
#ifndef ZR_PLATFORM_H
#define ZR_PLATFORM_H

#include "zr_platform_export.h"
#include "zr_platform_device.h"
#include "zr_platform_services.h"
#include "zr_platform_address.h"
#include "zr_platform_hashtbl.h"
#include "zr_platform_ipc.h"
#include "zr_platform_ipc_endpoint.h"

#endif
