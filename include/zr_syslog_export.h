/* Visibility and language glue shared by every public header. */
#ifndef ZR_SYSLOG_EXPORT_H
#define ZR_SYSLOG_EXPORT_H

#if defined(__GNUC__)
#define ZR_API __attribute__((visibility("default")))
#define ZR_WEAK __attribute__((weak))
/* The result keeps the conversions of the format passed as argument n, so the
 * compiler checks the arguments of a translated format against the original. */
#define ZR_FORMAT_ARG(n) __attribute__((format_arg(n)))
#else
#define ZR_API
#define ZR_WEAK
#define ZR_FORMAT_ARG(n)
#endif

/* The glue below is shared with the platform's headers, which define it the same way. */
#ifndef ZR_PRINTF
#if defined(__GNUC__)
#define ZR_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define ZR_PRINTF(fmt_index, first_arg)
#endif
#endif

#ifndef ZR_BEGIN_DECLS
#ifdef __cplusplus
#define ZR_BEGIN_DECLS extern "C" {
#define ZR_END_DECLS }
#else
#define ZR_BEGIN_DECLS
#define ZR_END_DECLS
#endif
#endif

#ifndef ZR_THREAD_LOCAL
#ifdef __cplusplus
#define ZR_THREAD_LOCAL thread_local
#else
#define ZR_THREAD_LOCAL _Thread_local
#endif
#endif

#endif
