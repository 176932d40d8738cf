/* The device: the filesystem root of its fixed paths, its profile and the predicates and
 * values that answer from it. */
#ifndef ZR_PLATFORM_DEVICE_H
#define ZR_PLATFORM_DEVICE_H

#include <stddef.h>
#include <stdint.h>

#include "zr_platform_export.h"

ZR_BEGIN_DECLS

/* ---- Filesystem root: every fixed path resolves under $ZR_SYSLOG_ROOT. ---- */

/* Writes root + path into out (size bytes); returns the length, or -1 (out emptied) when it
 * does not fit or an argument is null. The root is $ZR_SYSLOG_ROOT, read at every call
 * (unset or empty: the real paths); path is the fixed path, e.g. "/etc/logfifo". */
ZR_PLATFORM_API int zr_platform_path(char *out, size_t size, const char *path);

/* ---- Device profile ----
 *
 * Every predicate and value below answers from one device profile. The defaults are a plain
 * firewall: firewall=1, a_firewall=1, every other predicate 0, platform_type 0, oemid 0,
 * mcp_slot 0, app_id 0, card 0, system_language 1, ui_language 0, long_name "ZR Firewall",
 * company "ZR", software_version "1.0.0", admin_user and ip_addr empty.
 *
 * Settings text: "key=value,key=value" (no spaces; empty items are skipped). Keys:
 *   predicates, value 0 or 1: the predicate's name without "zr_is_" and "_platform":
 *     waf adc lb ids nips vfw mcpu firewall a_firewall gantry dune pell mira lyra_firewall
 *     orca_firewall oihygon_firewall phytium_firewall mcpu_Q9900_series_hardware
 *     support_harddisk_db vfw_customer_orlan
 *   numbers (decimal or 0x hexadecimal): platform_type (u32), oemid (int), mcp_slot (0-253),
 *     app_id (0-65535, the process's IPC identity), card (0-254, this card's IPC card number),
 *     system_language, ui_language (ints, copied by zr_language_init)
 *   texts (anything but ','): long_name company software_version admin_user ip_addr
 *
 * The first use reads $ZR_PLATFORM with this syntax unless zr_platform_configure ran before
 * (a bad $ZR_PLATFORM is reported on standard error and the defaults apply). Reads take no
 * lock and are safe from any thread; texts returned stay valid for the life of the process. */

/* Replaces the whole profile with the defaults plus settings (null or empty: the defaults).
 * 0, or -1 (errno EINVAL) for an unknown key or a bad value, and then nothing changes. */
ZR_PLATFORM_API int zr_platform_configure(const char *settings);

ZR_PLATFORM_API int zr_is_waf_platform(void);
ZR_PLATFORM_API int zr_is_adc_platform(void);
ZR_PLATFORM_API int zr_is_lb_platform(void);
ZR_PLATFORM_API int zr_is_ids_platform(void);
ZR_PLATFORM_API int zr_is_nips_platform(void);
ZR_PLATFORM_API int zr_is_vfw_platform(void);
ZR_PLATFORM_API int zr_is_mcpu_platform(void);
ZR_PLATFORM_API int zr_is_firewall_platform(void);
ZR_PLATFORM_API int zr_is_a_firewall(void);
ZR_PLATFORM_API int zr_is_gantry(void);
ZR_PLATFORM_API int zr_is_dune_platform(void);
ZR_PLATFORM_API int zr_is_pell_platform(void);
ZR_PLATFORM_API int zr_is_mira_platform(void);
ZR_PLATFORM_API int zr_is_lyra_firewall(void);
ZR_PLATFORM_API int zr_is_orca_firewall(void);
ZR_PLATFORM_API int zr_is_oihygon_firewall(void);
ZR_PLATFORM_API int zr_is_phytium_firewall(void);
ZR_PLATFORM_API int zr_is_mcpu_Q9900_series_hardware_platform(void);
ZR_PLATFORM_API int zr_is_support_harddisk_db(void);
ZR_PLATFORM_API int zr_is_vfw_customer_orlan(void);
ZR_PLATFORM_API int zr_is_platform(uint32_t type);
ZR_PLATFORM_API uint32_t zr_platform_type(void);
ZR_PLATFORM_API const char *zr_platform_long_name(void);
ZR_PLATFORM_API const char *zr_get_company_name_short(void);
ZR_PLATFORM_API const char *zr_get_software_version(void);
ZR_PLATFORM_API int zr_get_oemid(void);
ZR_PLATFORM_API int zr_get_mcp_slot(void);

ZR_END_DECLS

#endif
