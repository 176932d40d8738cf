/* Visibility and language glue of the platform headers. */
#ifndef ZR_PLATFORM_EXPORT_H
#define ZR_PLATFORM_EXPORT_H

#if defined(__GNUC__)
#define ZR_PLATFORM_API __attribute__((visibility("default")))
#else
#define ZR_PLATFORM_API
#endif

/* The glue below is shared with the library's headers, which define it the same way. */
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
