/* Module names, subtype mapping and module labels. */
#ifndef ZR_SYSLOG_MODULE_H
#define ZR_SYSLOG_MODULE_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

#define ZR_MODULE_COUNT 40u /* module ids 1..40; module m is entry m - 1 */

extern ZR_API const char *const module_name[ZR_MODULE_COUNT];
/* Load-balancing service types: "unknown", "http", ..., "ftp". */
extern ZR_API const char *const slbd_type_str[9];

/* module_name[module - 1] ("IDS" for "IPS" on an IDS platform); "UNKNOWN" outside 1..40. */
ZR_API const char *moduleid2name(int module);
/* app_name for Traffic (3) and Debug (4) logs, module_label for every other type. */
ZR_API const char *get_module_name_with_type(int log_type, const char *app_name,
                                             const char *module_label);
/* The module label of a header: the sending application for Traffic and Debug logs, the
 * module of the log id otherwise; "SLB"/"GSLB" for those traffic logs on an ADC. */
ZR_API const char *get_module_name_with_id(uint16_t app_id, uint32_t log_id);

/* Traffic subtype (0 session .. 7 ssl-inspection) of a type-3 log id, else -1. */
ZR_API int get_traffic_subtype(uint32_t log_id);
/* Data security subtype (0 dlp, 1 cf, 2 nbr) of a type-14 log id, else -1. */
ZR_API int get_data_security_subtype(uint32_t log_id);

/* Index of the service type name (exact), -1 for none or NULL. */
ZR_API int slbd_type_str_2_int(const char *name);

ZR_END_DECLS

#endif
