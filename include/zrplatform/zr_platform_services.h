/* Start-up, names and management texts; output, files and time; the bounded copy. */
#ifndef ZR_PLATFORM_SERVICES_H
#define ZR_PLATFORM_SERVICES_H

#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>
#include <time.h>

#include "zr_platform_export.h"

ZR_BEGIN_DECLS

/* ---- Start-up, names and management texts ---- */

/* Language settings: 2 means texts are translated through the catalogue; for
 * _ui_language 0 means "as _system_language"; anything else: texts as written.
 * zr_language_init copies them from the profile (system_language, ui_language). */
extern ZR_PLATFORM_API int _system_language; /* initially 1 */
extern ZR_PLATFORM_API int _ui_language;     /* initially 0 */
/* Start-up only. Binds the library's own text domain "libsyslog" to $ZR_SYSLOG_LOCALEDIR or
 * the installed locale directory with UTF-8 output, makes a locale object of its own for
 * locale (a missing locale is not an error: texts stay untranslated), then sets the two
 * language settings from the profile. The program's locale, in every category, and its
 * text domain are left as they were. */
ZR_PLATFORM_API void zr_language_init(const char *locale);
/* The catalogue's text for msgid, looked up in the library's text domain and locale (the
 * program's are not used or changed); msgid itself when it is not in the catalogue or no
 * locale was set up. Safe from any thread. */
ZR_PLATFORM_API const char *zr_language_translate(const char *msgid);
/* The application tables are constant; this only exists for callers that expect it. */
ZR_PLATFORM_API void zr_app_table_init(void);
/* Name of a traffic application (session records' app id): "HTTP", "DNS", ...; "UNKNOWN"
 * for an id outside the table. Never null. */
ZR_PLATFORM_API const char *zr_app_type2name(uint16_t app_id);
/* Name of the daemon with that IPC application identity: 4 is "logd"; "unknown" for an id
 * outside the table. Never null. */
ZR_PLATFORM_API const char *appid2appname(uint16_t sender_app_id);
/* Management texts from the profile (admin_user, ip_addr); empty by default, never null. */
ZR_PLATFORM_API const char *mgi_get_admin_user(void);
ZR_PLATFORM_API const char *mgi_get_ip_addr(void);
/* Error word of the management library, per thread. */
extern ZR_PLATFORM_API ZR_THREAD_LOCAL int global_mgi_errno;

/* ---- Output, files and time ---- */

/* Device console, platform log output (any level) and the platform's own log channel. On this
 * build each writes its text exactly as given, with no prefix and no added newline, to
 * standard error. They return the number of bytes written, or a negative value. */
ZR_PLATFORM_API int console_print(const char *fmt, ...) ZR_PRINTF(1, 2);
ZR_PLATFORM_API int zr_output(int level, const char *fmt, ...) ZR_PRINTF(2, 3);
ZR_PLATFORM_API int zr_clog(const char *fmt, ...) ZR_PRINTF(1, 2);
/* Advisory lock of the whole file (flock): exclusive non-zero for an exclusive lock, else a
 * shared one; wait non-zero waits for the lock, 0 tries once. 0 when the lock is taken, else
 * -1 with errno (EWOULDBLOCK: held by another open file). */
ZR_PLATFORM_API int file_lock(int fd, int exclusive, int wait);
ZR_PLATFORM_API int file_unlock(int fd);
/* Local broken-down time (the system's time zone, $TZ); null on failure or a null argument.
 * zr_localtime's result is a buffer of the calling thread, overwritten by its next call. */
ZR_PLATFORM_API struct tm *zr_localtime(const time_t *t);
ZR_PLATFORM_API struct tm *zr_localtime_r(const time_t *t, struct tm *out);
/* gettimeofday; tz is not used. 0, or -1. */
ZR_PLATFORM_API int gettimeofday_zr(struct timeval *tv, void *tz);
#if !defined(__GLIBC__) || !defined(__GLIBC_PREREQ) || !__GLIBC_PREREQ(2, 38)
/* Copies at most size - 1 bytes and always terminates when size > 0; returns strlen(src). */
ZR_PLATFORM_API size_t strlcpy(char *dst, const char *src, size_t size);
#endif

ZR_END_DECLS

#endif
