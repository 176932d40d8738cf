/* Log vocabulary tables (log types, severities, format types, default tables) and translation. */
#ifndef ZR_SYSLOG_VOCAB_H
#define ZR_SYSLOG_VOCAB_H

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

#define ZR_LOG_TYPE_COUNT 29u          /* log types 0..28 */
#define ZR_LOG_SUBTYPE_COUNT 11u       /* traffic subtypes 0..7, then data security 0..2 */
#define ZR_TRAFFIC_SUBTYPE_COUNT 8u
#define ZR_DATA_SECURITY_SUBTYPE_COUNT 3u
#define ZR_DATA_SECURITY_SUBTYPE_BASE 8u /* position of data security subtype 0 */
#define ZR_LOG_DEST_COUNT 13u          /* destination columns of the default tables */
#define ZR_ADMIN_TYPE_CODE_MAX 463u    /* type * 16 + s, type 28 and s 15 */

/* ---- Names, indexed by log type or by subtype position ---- */

extern ZR_API const char *const log_type_text[ZR_LOG_TYPE_COUNT];
extern ZR_API const char *const log_type_text_for_admind[ZR_LOG_TYPE_COUNT];
extern ZR_API const char *const log_type_text_for_admind_desc[ZR_LOG_TYPE_COUNT];
extern ZR_API const char *const log_subtype_text[ZR_LOG_SUBTYPE_COUNT];
extern ZR_API const char *const log_subtype_text_for_admind[ZR_LOG_SUBTYPE_COUNT];
extern ZR_API const char *const log_subtype_text_for_admind_desc[ZR_LOG_SUBTYPE_COUNT];

extern ZR_API const char *const log_severity[8];               /* "EMERG" .. "DEBUG" */
extern ZR_API const char *const logging_syslog_facility_str[8]; /* "local0" .. "local7" */
extern ZR_API const char *const month_str[12];                  /* by tm_mon */
extern ZR_API const char *const log_format_type_str[8];         /* 7 names, then NULL */
extern ZR_API const char *const log_server_format_type_2_str[10];

/* ---- Factory defaults read by other programs (the library never reads them) ---- */

extern ZR_API const int32_t log_default_status[ZR_LOG_TYPE_COUNT];
extern ZR_API const int32_t log_default_buffer_size_config[ZR_LOG_TYPE_COUNT];
extern ZR_API const int32_t log_default_file_size_config[ZR_LOG_TYPE_COUNT];
extern ZR_API const int32_t log_default_localdb_size_config[ZR_LOG_TYPE_COUNT];
extern ZR_API const int32_t log_vsys_buffer_size;
extern ZR_API const int32_t log_data_security_default_status[ZR_DATA_SECURITY_SUBTYPE_COUNT];
extern ZR_API const int32_t log_traffic_default_status[ZR_TRAFFIC_SUBTYPE_COUNT];
extern ZR_API const int32_t log_default_dest_status[ZR_LOG_TYPE_COUNT][ZR_LOG_DEST_COUNT];
extern ZR_API const int32_t log_default_dest_level[ZR_LOG_TYPE_COUNT][ZR_LOG_DEST_COUNT];
extern ZR_API const int32_t log_traffic_default_dest_status[ZR_TRAFFIC_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT];
extern ZR_API const int32_t log_default_dest_status_config_traffic[ZR_TRAFFIC_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT];
extern ZR_API const int32_t log_default_dest_level_config_traffic[ZR_TRAFFIC_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT];
extern ZR_API const int32_t
    log_default_dest_status_config_data_security[ZR_DATA_SECURITY_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT];
extern ZR_API const int32_t
    log_default_dest_level_config_data_security[ZR_DATA_SECURITY_SUBTYPE_COUNT][ZR_LOG_DEST_COUNT];
extern ZR_API const int32_t log_capacity[ZR_LOG_TYPE_COUNT][4];

/* ---- Lookups: constant texts, never NULL ---- */

/* log_type_text[type]; "UNKNOWN" above 28. */
ZR_API const char *type_int2str_en(uint32_t type);
/* The same, translated with MSG_TR ("UNKNOWN" as it stands). */
ZR_API const char *type_int2str(uint32_t type);
/* The same, translated with LOG_TR. */
ZR_API const char *type_int2str2(uint32_t type);

/* Subtype name: data security subtypes for type 14, the traffic column for any other
 * type; "UNKNOWN" outside the type's subtypes. */
ZR_API const char *subtype_int2str_en(int type, uint32_t subtype);
ZR_API const char *subtype_int2str(int type, uint32_t subtype); /* translated with MSG_TR */

/* Administrative type code: type * 16 + s, s = 0 the type, s >= 1 subtype s - 1. */
ZR_API const char *get_admind_log_type_str(uint32_t code);  /* keyword or "UNKNOWN" */
ZR_API const char *get_admind_log_type_name(uint32_t code); /* description, MSG_TR */
ZR_API int get_admind_log_type_int(const char *keyword);    /* code, or -1 */

ZR_API const char *zr_syslog_severity_int2str(uint32_t severity); /* "UNKNOWN" above 7 */
ZR_API int zr_syslog_severity_str2int(const char *name);        /* 0..7, or -1 */

ZR_API const char *zr_syslog_get_format_type_str(uint32_t value);        /* "" above 6 */
ZR_API const char *zr_syslog_get_server_format_type_str(uint32_t value); /* "" above 8 */

/* ---- Translation ----
 * The result is the catalogue's text or the argument itself; never modify or free it. */

/* Translated through the default text domain when _system_language is 2. */
ZR_API const char *LOG_TR(const char *msgid) ZR_FORMAT_ARG(1);
/* MSG_TR_EX(_ui_language, msg). */
ZR_API const char *MSG_TR(const char *msg) ZR_FORMAT_ARG(1);
/* Sets the thread's global_mgi_errno from the message-number table when msg is listed,
 * then translates: language 0 as LOG_TR, 2 through the catalogue, else msg as written. */
ZR_API const char *MSG_TR_EX(int language, const char *msg) ZR_FORMAT_ARG(2);

/* One entry of the message-number table. */
typedef struct zr_msg_errno {
    const char *msg; /* message text; the table is sorted by strcmp of these */
    int32_t num;     /* message number stored into global_mgi_errno */
} zr_msg_errno_t;

/* The message-number table: msg_errno_num entries. The library's own definitions are
 * weak and empty; a program supplies its table by defining both symbols (not const, so
 * that no compiler folds the library's empty defaults into its code). */
extern ZR_API zr_msg_errno_t message_errno_array[];
extern ZR_API int msg_errno_num;

ZR_END_DECLS

#endif
