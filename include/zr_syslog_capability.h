/* Platform capability queries: which log types this appliance produces, which logs may go
 * to the local database, and the range of the log speed limit. Fixed rules over the device
 * predicates; no state. */
#ifndef ZR_SYSLOG_CAPABILITY_H
#define ZR_SYSLOG_CAPABILITY_H

#include <stdint.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

/* Capability code: the log type (0-28) in bits 4 and up; the low four bits 0 for the log type
 * as a whole, or subtype index + 1 for one subtype (Traffic: 0 session, 1 nat, 2 urlfilter,
 * 3 pbr-session, 4 slb, 5 waf-access, 6 gslb, 7 ssl-inspection; Data-Security: 0 dlp, 1 cf,
 * 2 nbr). Traffic (3) and Data-Security (14) are asked per subtype only. */
#define ZR_LOG_TYPE_CODE(type) ((uint32_t)(type) << 4)
#define ZR_LOG_SUBTYPE_CODE(type, index) (((uint32_t)(type) << 4) | ((uint32_t)(index) + 1u))

/* 1 when logs of the code's type (and subtype) can occur on this appliance, else 0. The
 * dlp, cf and nbr subtypes occur only in virtual system 0. */
ZR_API int zr_platform_support_log_type(uint16_t vsys_id, uint32_t code);
/* 1 unless the platform is ADC or a load balancer. */
ZR_API int zr_is_support_epp(void);
/* 1 on firewalls that are not multi-CPU platforms, else 0. */
ZR_API int zr_is_support_iot_monitor(void);
/* 1 when traffic / endpoint-tag logs may be stored in the local database, else 0. */
ZR_API int zr_is_support_traffic_log_2_localdb(void);
ZR_API int zr_is_support_endpoint_tag_log_2_localdb(void);
/* Default and largest value of the log speed limit setting on this platform. */
ZR_API int zr_syslog_get_speed_limit_default_number(void);
ZR_API int zr_syslog_get_speed_limit_max_number(void);

ZR_END_DECLS

#endif
