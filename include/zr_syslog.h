/* libsyslog: the appliance logging library. Including this header gives the whole C API. */
#ifndef ZR_SYSLOG_H
#define ZR_SYSLOG_H

#include "zr_syslog_export.h"
#include "zr_syslog_record.h"
#include "zr_syslog_registry.h"
#include "zr_syslog_platform.h"
#include "zr_syslog_vocab.h"
#include "zr_syslog_module.h"
#include "zr_syslog_protocol.h"
#include "zr_syslog_timezone.h"
#include "zr_syslog_counter.h"
#include "zr_syslog_waf_maps.h"
#include "zr_syslog_capability.h"
#include "zr_syslog_logid_config.h"
#include "zr_syslog_send.h"
#include "zr_syslog_header.h"
#include "zr_syslog_send_paths.h"
#include "zr_syslog_event.h"
#include "zr_syslog_traffic.h"
#include "zr_syslog_traffic_session.h"
#include "zr_syslog_traffic_nat.h"
#include "zr_syslog_traffic_pbr.h"
#include "zr_syslog_traffic_web_surfing.h"
#include "zr_syslog_threat.h"
#include "zr_syslog_threat_reformat.h"
#include "zr_syslog_security_records.h"
#include "zr_syslog_batch.h"
#include "zr_syslog_forward.h"
#include "zr_syslog_debug.h"
#include "zr_syslog_flash.h"

#endif
