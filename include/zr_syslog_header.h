/* Common remote-syslog header, server-format dispatch, customer headers and device identity. */
#ifndef ZR_SYSLOG_HEADER_H
#define ZR_SYSLOG_HEADER_H

#include <stdint.h>
#include <time.h>

#include "zr_syslog_registry.h"

ZR_BEGIN_DECLS

/* ---- Common header and dispatch ---- */

/* Size of the message buffer the dispatch writes into (a record's text area). */
#define ZR_MESSAGE_BUF_SIZE 34704u

/* Header styles and flags of the server configuration. */
#define ZR_HEADER_STYLE_COMPACT 4u
#define ZR_HEADER_FLAG_RFC3339 0x1u
#define ZR_HEADER_FLAG_HOST_TAG 0x2u

/* Renders one stored record for one server into out (ZR_MESSAGE_BUF_SIZE bytes):
 * through the reformat callback registered for (log id, 4, server format type), or
 * in the standard form (common header + stored text + newline). Returns the message
 * length without the NUL (0: the callback renders nothing for this log id), or -1
 * when nothing goes to this server or the record is malformed. */
ZR_API int zr_fill_standard_log_2_buff(uint32_t log_type, const zr_log_record_t *rec, char *out,
                                       const char *serial_number, const char *type_prefix,
                                       const char *host_name, const char *device_tag,
                                       const struct tm *tm, time_t record_time,
                                       const zr_log_server_cfg_t *server, uint8_t short_header);

/* The common header for the record and server of ctx. Length, or -1 when it does
 * not fit into size bytes (or an argument is missing). */
ZR_API int zr_syslog_generate_syslog_common_hdr_msg(char *out, uint32_t size, const zr_reformat_ctx_t *ctx);

/* The common header generator: "<pri>" + time + identity + " %08x <prefix><type>@<module>: ".
 * Length written, or -1 when it does not fit into size bytes (or out, rec or tm is null). */
ZR_API int zr_syslog_generate_common_hdr_msg(char *out, int size, const zr_log_record_t *rec,
                                             uint32_t log_type, uint32_t header_style,
                                             uint32_t compact_id_high, uint32_t facility,
                                             const struct tm *tm, uint32_t header_flags,
                                             const char *serial_number, const char *type_prefix,
                                             const char *device_tag, const char *host_name,
                                             uint8_t short_header);

/* ---- Device identity and customer headers ---- */

/* "NorvikNetworks" for OEM ids 0 and 6, else "". */
ZR_API const char *zr_syslog_get_company_name(void);

/* Writes "<company>#" into dst (at most 64 bytes) and returns its length; writes ""
 * and returns 0 when the company name is empty (or dst is null). */
ZR_API int zr_syslog_generate_company_prefix(char *dst);

/* "xx-xx-xx-xx-xx-xx" in a buffer of the calling thread; "" for a null pointer. */
ZR_API const char *zr_syslog_mac_2_str(const uint8_t *mac);

/* Customer log classes. */
ZR_API int zr_syslog_is_sgcc_s5000_log(uint32_t log_id);   /* 1 or 0 */
ZR_API int zr_syslog_get_device_logtype(uint32_t log_id);  /* 0, 1, 2, or -1 */
ZR_API int zr_syslog_logtype_is_guodian(uint32_t log_id);  /* 1 or 0 */
ZR_API int zr_syslog_need_ip_and_mac(uint32_t log_id);     /* 1 or 0 */

/* 1 when the log may go to a server of that server format type, else 0. */
ZR_API int zr_syslog_is_send_to_server(uint32_t log_id, uint16_t server_format_type);

/* S6000 header of kind 0, 1 or 2, in a 256-byte buffer of the calling thread; "" for a
 * null ip or another kind. Records kind in log_device_info->header_kind. */
ZR_API const char *log_guodian_hdr_generate(int kind, const char *ip, const uint8_t *mac,
                                            const struct tm *tm);

/* S5000 header "<level> YYYY-MM-DD hh:mm:ss host device ". Length, or -1 when it does
 * not fit (or an argument is missing). */
ZR_API int zr_syslog_generate_sg5000_hdr_msg(char *out, int size, const zr_reformat_ctx_t *ctx);

/* Cloudbank member list "\"timestamp\":...,\"log_type\":\"...\",". Length, or -1 when it
 * does not fit (or an argument is missing). */
ZR_API int zr_syslog_generate_cloudbank_hdr_msg(char *out, int size, const zr_reformat_ctx_t *ctx,
                                                int appcode, const char *log_type);

ZR_END_DECLS

#endif
