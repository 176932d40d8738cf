/* WAF protect-type maps: the alarm subtype and the standard category (UTF-8 texts) of the
 * protect type that a WAF log carries. Built at library initialisation, on WAF platforms
 * only; read afterwards from any thread without a lock. */
#ifndef ZR_SYSLOG_WAF_MAPS_H
#define ZR_SYSLOG_WAF_MAPS_H

#include <stdint.h>

#include "zr_syslog_export.h"

ZR_BEGIN_DECLS

/* Map handles (platform hash tables), null until the maps are created. */
extern ZR_API void *zr_syslog_log_protect_type_hashtbl;
extern ZR_API void *zr_syslog_log_standard_category_hashtbl;

/* 1 when both nodes carry the same protect type, 0 when they differ or either is null. */
ZR_API int zr_syslog_log_protect_type_hashtbl_comp_func(const void *a, const void *b);
ZR_API int zr_syslog_log_standard_category_hashtbl_comp_func(const void *a, const void *b);

/* Create the map unless it exists (then 0 at once). 0, or -1 with a console message. */
ZR_API int zr_syslog_log_protect_type_hashtbl_init(void);
ZR_API int zr_syslog_log_standard_category_hashtbl_init(void);

/* Add protect_type -> text (cut to 39 bytes). 0; -1 without a message when the map does not
 * exist, text is null or the protect type is present (its first text stays); -1 with a
 * console message when no node can be allocated. */
ZR_API int zr_syslog_protect_type_2_alarm_sub_type(uint32_t protect_type, const char *text);
ZR_API int zr_syslog_protect_type_2_standard_category(uint32_t protect_type, const char *text);

/* Add every known protect type, in ascending order. 0 when each one is in the map afterwards
 * (a second run adds nothing and prints nothing), -1 when the map does not exist or a node
 * could not be allocated. */
ZR_API int zr_syslog_all_waf_protect_type_map_init(void);
ZR_API int zr_syslog_all_waf_standard_category_map_init(void);

/* The stored text, or null when the protect type has none or the map does not exist. */
ZR_API const char *zr_syslog_loopup_log_alarm_sub_type(uint32_t protect_type);
ZR_API const char *zr_syslog_loopup_log_standard_category(uint32_t protect_type);

ZR_END_DECLS

#endif
