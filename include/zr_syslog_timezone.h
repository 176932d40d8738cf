/* Time zones and local time adjustment. */
#ifndef ZR_SYSLOG_TIMEZONE_H
#define ZR_SYSLOG_TIMEZONE_H

#include <stdint.h>
#include <time.h>

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

#define ZR_ZONE_COUNT 90
#define ZR_TZ_DATA_SIZE 32u

/* One named time zone of the appliance. */
typedef struct zr_zone_info {
    uint32_t zone_index;          /* row number, 0..89 */
    int32_t utc_offset;           /* seconds east of UTC */
    const char *zone_key;         /* lower-case key compared by is_usr_define_zone */
    const char *zone_display;     /* "(GMT+hh:mm)Places" */
    const char *zone_description;
    const char *zone_short;
    const char *zone_tz;          /* time zone database name */
} zr_zone_info_t;

extern ZR_API const zr_zone_info_t g_zone_info[ZR_ZONE_COUNT];

/* Stores &g_zone_info[0] into *out and returns 90; -1 for a null out. */
ZR_API int get_system_timezone(const zr_zone_info_t **out);

/* 0 when name is one of the zone keys (exact, case-sensitive), else 1. */
ZR_API int is_usr_define_zone(const char *name);

/* Copies the 32-byte tz data record from source to destination when source is not
 * null; the other parameters are not used. Returns 0. */
ZR_API int get_tz_data(const void *source, const void *unused2, const void *unused3,
                       const void *unused4, const void *unused5, const void *unused6,
                       void *destination);

/* out becomes the local broken-down time of target, given that reference is the local
 * broken-down time of reference_time (a plain shift, no zone conversion). Returns 0;
 * -1 (out untouched, or the plain reference copy when the shift leaves the
 * representable years) for a null pointer or such a shift. */
ZR_API int zr_syslog_adjust_localtime(struct tm *out, time_t target, const struct tm *reference,
                                      time_t reference_time);

/* Shifts t by seconds (>= 0) forwards (direction > 0) or backwards (direction < 0);
 * direction 0 changes nothing. Weekday and day of year stay as they were. 0, or -1
 * for a null t or a shift beyond the representable years (t unchanged). */
ZR_API int zr_adjustlocaltime(struct tm *t, long seconds, int direction);

/* Calendar normaliser: t->tm_mday is taken as 0-based (0 = the first) and brought
 * into its month, stepping months and years. 0, or -1 for a
 * null t or a year that leaves the int range (t unchanged). */
ZR_API int zr_adjustdaytime(struct tm *t);

ZR_END_DECLS

#endif
