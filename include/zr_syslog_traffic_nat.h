/* Address translation logs: source and destination NAT, DS-Lite, and the NAT444/NAT664
 * port-block logs. Their format callbacks, text generators and reformatters (the NAT,
 * DS-Lite and port-block views of the traffic log header are in zr_syslog_traffic.h). */
#ifndef ZR_SYSLOG_TRAFFIC_NAT_H
#define ZR_SYSLOG_TRAFFIC_NAT_H

#include <stdarg.h>
#include <stdint.h>
#include <time.h>

#include "zr_syslog_registry.h"
#include "zr_syslog_traffic.h"

/* Carries address translation events from logging to export. A format callback turns the event's
   variable arguments into a traffic_log_hdr at the start of the buffer and puts the readable text
   behind its 1192 bytes. The text generators rebuild a text from the record alone, and the
   reformat callbacks put a header and a body together for a destination. The record links these
   stages: its subtype (3 source NAT, 4 destination NAT, 6 port blocks, 7 DS-Lite) tells which view
   of the union holds valid members, so reading it through another view gives wrong values. */
ZR_BEGIN_DECLS

/* ---- Format callbacks: each reads its own argument list into the record and writes the
 * text behind it; 1192 + text length, -1 when size is 1191 or less. ---- */

ZR_API int zr_syslog_traffic_snat_expand_log_format(uint32_t log_id, char *buf, int size,
                                                    uint32_t *private_len, const char *fmt, va_list ap);
/* The compiler cannot check what lies behind ap: number, order and types of the arguments must be
   exactly what this form reads, and another form's list does not fit. Arguments narrower than int
   arrive promoted, so a uint16_t port travels as int. Once the callback has read from ap, its
   value is indeterminate for the caller, who needs a va_copy made beforehand to read the arguments
   again. */
ZR_API int zr_syslog_traffic_snat_ipv6_log_format(uint32_t log_id, char *buf, int size,
                                                  uint32_t *private_len, const char *fmt, va_list ap);
ZR_API int zr_syslog_traffic_snat_4to6_log_format(uint32_t log_id, char *buf, int size,
                                                  uint32_t *private_len, const char *fmt, va_list ap);
/* The result counts the record as well as the text: a text of 80 characters gives 1272, and the
   text itself starts at buf + 1192. */
ZR_API int zr_syslog_traffic_snat_6to4_log_format(uint32_t log_id, char *buf, int size,
                                                  uint32_t *private_len, const char *fmt, va_list ap);
/* Destination NAT uses the same view as source NAT and differs by subtype 4. The view keeps the
   egress interface and destination zone for source NAT, so do not count on them here. */
ZR_API int zr_syslog_traffic_dnat_expand_log_format(uint32_t log_id, char *buf, int size,
                                                    uint32_t *private_len, const char *fmt, va_list ap);
/* All format callbacks share one signature, so swapping two of them still compiles. The mistake
   shows only at run time, when one reads the argument list meant for the other. */
ZR_API int zr_syslog_traffic_dnat_ipv6_log_format(uint32_t log_id, char *buf, int size,
                                                  uint32_t *private_len, const char *fmt, va_list ap);
ZR_API int zr_syslog_traffic_dnat_4to6_log_format(uint32_t log_id, char *buf, int size,
                                                  uint32_t *private_len, const char *fmt, va_list ap);
ZR_API int zr_syslog_traffic_dnat_6to4_log_format(uint32_t log_id, char *buf, int size,
                                                  uint32_t *private_len, const char *fmt, va_list ap);
/* These four forms describe a destination NAT that also translates the source. They need two
   translated endpoints: trans_addr and trans_port for the destination, st_addr and st_port for the
   source. */
ZR_API int zr_syslog_traffic_dnat_source_trans_expand_log_format(uint32_t log_id, char *buf, int size,
                                                                 uint32_t *private_len, const char *fmt,
                                                                 va_list ap);
/* The second endpoint has a family of its own in st_family; it must be read from there and not
   inferred from src_family or trans_family. */
ZR_API int zr_syslog_traffic_dnat_source_trans_4to6_log_format(uint32_t log_id, char *buf, int size,
                                                               uint32_t *private_len, const char *fmt,
                                                               va_list ap);
ZR_API int zr_syslog_traffic_dnat_source_trans_6to4_log_format(uint32_t log_id, char *buf, int size,
                                                               uint32_t *private_len, const char *fmt,
                                                               va_list ap);
ZR_API int zr_syslog_traffic_dnat_source_trans_v6_log_format(uint32_t log_id, char *buf, int size,
                                                             uint32_t *private_len, const char *fmt,
                                                             va_list ap);
/* DS-Lite has a view of its own because its layout clashes with the NAT one. Byte 88 begins the
   translated IPv4 address here but is st_family in the NAT view, and the translated port sits at
   104 instead of 80. */
ZR_API int zr_syslog_traffic_nat_ds_lite_log_format(uint32_t log_id, char *buf, int size,
                                                    uint32_t *private_len, const char *fmt, va_list ap);

/* Port-block logs concern a range given to a subscriber, not one connection: block_start and
   block_end hold the ports, while nat_port is for the session logs. */
ZR_API int zr_syslog_traffic_nat444_user_alloc_port_log_format(uint32_t log_id, char *buf, int size,
                                                               uint32_t *private_len, const char *fmt,
                                                               va_list ap);
ZR_API int zr_syslog_traffic_nat444_user_free_port_log_format(uint32_t log_id, char *buf, int size,
                                                              uint32_t *private_len, const char *fmt,
                                                              va_list ap);
ZR_API int zr_syslog_traffic_nat444_user_exhausted_port_log_format(uint32_t log_id, char *buf, int size,
                                                                   uint32_t *private_len, const char *fmt,
                                                                   va_list ap);
/* A session log names one translated port in nat_port. Its begin_time has only 32 bits, so a
   64-bit time is cut to its lower half when stored there. */
ZR_API int zr_syslog_traffic_nat444_session_start_log_format(uint32_t log_id, char *buf, int size,
                                                             uint32_t *private_len, const char *fmt,
                                                             va_list ap);
ZR_API int zr_syslog_traffic_nat444_session_end_log_format(uint32_t log_id, char *buf, int size,
                                                           uint32_t *private_len, const char *fmt, va_list ap);
/* NAT664 records share subtype 6 and the port-block view with NAT444. The subtype alone cannot
   tell them apart; the event code in nat444_action, 1 to 10, has to. */
ZR_API int zr_syslog_traffic_nat664_user_alloc_port_log_format(uint32_t log_id, char *buf, int size,
                                                               uint32_t *private_len, const char *fmt,
                                                               va_list ap);
ZR_API int zr_syslog_traffic_nat664_user_free_port_log_format(uint32_t log_id, char *buf, int size,
                                                              uint32_t *private_len, const char *fmt,
                                                              va_list ap);
ZR_API int zr_syslog_traffic_nat664_user_exhausted_port_log_format(uint32_t log_id, char *buf, int size,
                                                                   uint32_t *private_len, const char *fmt,
                                                                   va_list ap);
/* The view gives begin_time to NAT444 sessions only, so a NAT664 session record should not be
   expected to carry a start time. */
ZR_API int zr_syslog_traffic_nat664_session_start_log_format(uint32_t log_id, char *buf, int size,
                                                             uint32_t *private_len, const char *fmt,
                                                             va_list ap);
ZR_API int zr_syslog_traffic_nat664_session_end_log_format(uint32_t log_id, char *buf, int size,
                                                           uint32_t *private_len, const char *fmt, va_list ap);

/* ---- Text generators of a record: length written (at most size - 1), -1 for a null
 * record (with a console line) or no room. ---- */

/* The text each NAT format callback writes. The 4to6 and 6to4 forms are the ipv6 ones;
 * the four source-translation forms are get_traffic_nat_dnat_with_source_trans_log_msg_str. */
ZR_API int logd_traffic_snat_expand_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
/* The user_mac member belongs to the IPv4-only forms, so this text and the expand text are not
   interchangeable for the same record. */
ZR_API int logd_traffic_snat_ipv6_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
/* Kept as a separate name although the text is the ipv6 one; a change to the ipv6 wording
   therefore also reaches the 4to6 and 6to4 logs. */
ZR_API int logd_traffic_snat_4to6_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_snat_6to4_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_dnat_expand_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_dnat_ipv6_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_dnat_4to6_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_dnat_6to4_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
/* One text serves all four source-translation forms, so a change here shows in each of them. The
   families stored in the record, not the function called, say how its addresses must be read. */
ZR_API int get_traffic_nat_dnat_with_source_trans_log_msg_str(const traffic_log_hdr *rec, char *buf, int size);
/* This v4 name is the counterpart of the expand format callback; the other three forms keep 4to6,
   6to4 and v6 in both names. */
ZR_API int logd_traffic_dnat_source_trans_v4_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf,
                                                                    int size);
ZR_API int logd_traffic_dnat_source_trans_4to6_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf,
                                                                      int size);
ZR_API int logd_traffic_dnat_source_trans_6to4_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf,
                                                                      int size);
ZR_API int logd_traffic_dnat_source_trans_v6_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf,
                                                                    int size);
/* Expects subtype 7. On a NAT record the same bytes would be taken for a tunnel endpoint, since
   tunnel_addr and trans_addr both start at byte 64. */
ZR_API int logd_traffic_nat_ds_lite_get_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);

/* The text of any stored NAT record, by its subtype (3, 4, 6 and 7; 0 for any other). */
ZR_API int logd_traffic_nat_get_log_msg_str(const traffic_log_hdr *rec, char *buf, int size);

/* The text each port-block format callback writes. */
ZR_API int logd_traffic_nat444_user_alloc_port_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
/* Works from the stored record alone, without the original arguments, so a value that the format
   callback did not store cannot appear in this text. */
ZR_API int logd_traffic_nat444_user_free_port_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_nat444_user_exhausted_port_log_format_msg_str(const traffic_log_hdr *rec, char *buf,
                                                                      int size);
/* The result counts text only, without the 1192 record bytes that the matching format callback
   adds to its own. */
ZR_API int logd_traffic_nat444_session_start_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_nat444_session_end_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_nat664_user_alloc_port_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_nat664_user_free_port_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_nat664_user_exhausted_port_log_format_msg_str(const traffic_log_hdr *rec, char *buf,
                                                                      int size);
ZR_API int logd_traffic_nat664_session_start_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);
ZR_API int logd_traffic_nat664_session_end_log_format_msg_str(const traffic_log_hdr *rec, char *buf, int size);

/* ---- Port-block events and their remote headers ---- */

/* Event code of a port-block log id (1 to 10), 0 for any other id. */
ZR_API uint16_t get_traffic_nat444_action_by_logid(uint32_t log_id);
/* Message ids of the remote headers; "-" for ids without one. */
ZR_API const char *nat444_id2msgid(uint32_t log_id);
/* The CUCC layout has its own set of ids. The "-" for an unknown id keeps the field in place, so a
   receiver that splits the header at spaces still finds the right number of fields. */
ZR_API const char *nat444_id2msgid_for_cucc(uint32_t log_id);
ZR_API const char *nat664_id2msgid(uint32_t log_id);
/* The application name of the CUCC header. */
ZR_API const char *zr_syslog_nat444_hdr_appname_for_cucc(void);

/* "<pri> 1 year month day hh:mm:ss host - - msgid " (pri = default severity + 128).
 * Length, or -1 when it does not fit (or out or tm is null). */
ZR_API int zr_syslog_generate_syslog_nat444_hdr_msg(char *out, int size, uint32_t log_id, const struct tm *tm,
                                                    const char *host);
/* Syslog priority is facility times 8 plus severity, so adding 128 means facility 16: severity 6
   gives <134>. The header has no time zone, so the receiver sees the clock time just as tm holds
   it. Test for -1 before using the result as an offset for the body: a 60-character header in 1024
   bytes leaves 964. */
ZR_API int zr_syslog_generate_syslog_nat664_hdr_msg(char *out, int size, uint32_t log_id, const struct tm *tm,
                                                    const char *host);
/* "<pri> 1 device-ip year month day hh:mm:ss app msgid "; app "-" when null or empty. */
ZR_API int zr_syslog_generate_syslog_nat444_hdr_msg_for_cucc(char *out, int size, uint32_t log_id,
                                                             const struct tm *tm, const char *app_name,
                                                             const char *device_ip);

/* ---- Reformat callbacks: header and body; 0 for a record of another form. ---- */

ZR_API int zr_syslog_traffic_snat_expand_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                      uint16_t format_type);
/* A result of 0 means the record has another form and is not an error, so a caller must keep it
   apart from a negative result and send nothing. */
ZR_API int zr_syslog_traffic_snat_ipv6_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type);
ZR_API int zr_syslog_traffic_snat_4to6_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type);
ZR_API int zr_syslog_traffic_snat_6to4_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type);
ZR_API int zr_syslog_traffic_dnat_expand_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                      uint16_t format_type);
ZR_API int zr_syslog_traffic_dnat_ipv6_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type);
ZR_API int zr_syslog_traffic_dnat_4to6_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type);
ZR_API int zr_syslog_traffic_dnat_6to4_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                    uint16_t format_type);
/* Named ipv6 here but v6 in the format callback and the text generator; the three belong to the
   same form. */
ZR_API int zr_syslog_traffic_dnat_source_trans_ipv6_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                 uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_traffic_dnat_source_trans_expand_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                   uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_traffic_dnat_source_trans_4to6_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                 uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_traffic_dnat_source_trans_6to4_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                 uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_traffic_nat_ds_lite_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size, uint32_t dest,
                                                      uint16_t format_type);

/* Default format: alloc serves free and exhausted, session start serves session end. */
ZR_API int zr_syslog_traffic_nat444_user_alloc_port_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                 uint32_t dest, uint16_t format_type);
/* One callback covers both session events, so the header's message id has to follow the log id and
   not the function that was called. */
ZR_API int zr_syslog_traffic_nat444_session_start_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                               uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_traffic_nat664_user_alloc_port_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                 uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_traffic_nat664_session_start_log_reformat(zr_reformat_ctx_t *ctx, char *out, int size,
                                                               uint32_t dest, uint16_t format_type);
/* CUCC format (NAT444 only). */
ZR_API int zr_syslog_traffic_nat444_user_alloc_port_log_reformat_cucc(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                      uint32_t dest, uint16_t format_type);
/* Unlike the default format, CUCC has separate callbacks for session start and session end;
   registering this one for both would not match that split. */
ZR_API int zr_syslog_traffic_nat444_session_start_log_reformat_cucc(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                    uint32_t dest, uint16_t format_type);
ZR_API int zr_syslog_traffic_nat444_session_end_log_reformat_cucc(zr_reformat_ctx_t *ctx, char *out, int size,
                                                                  uint32_t dest, uint16_t format_type);

ZR_END_DECLS

#endif
