// Record assembly: every send path that builds a log record builds it here, from
// its row of the shape table below. The composer proper (compose_record) is the
// row the daemon-facing sends, the second-CPU and the standard-fill paths use.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "syslog/transport/log_record.hpp"
#include "zr_syslog_threat.h"

namespace zr {

// What a send path writes into its record. magic, log_id, vsys_id and
// sender_app_id are written by every path; severity and reserved by none.
struct RecordShape {
    bool callback_time;          // timestamp callback when registered, else the clock; false: the clock only
    bool thread_format_type;     // format_type from the thread's log_format_type; false: 0
    bool management_texts;       // ip_addr and admin_user
    bool format_callback;        // the log id's format callback writes private part and text
    bool stores_private_len;     // private_len is written (0, the callback's or the fixed area)
    uint32_t fixed_private_len;  // without a callback the text follows this many bytes the caller filled
    bool terminated;             // the text termination rule; else text_len counts the characters only
};

// clang-format off
//                                           callback  thread  mgmt   format  private  fixed                  termin-
//                                           time      ftype   texts  cb      len      area                   ated
inline constexpr RecordShape kComposedShape{ true,     true,   true,  true,   true,    0,                     true };
inline constexpr RecordShape kSelfLogShape{  false,    true,   true,  false,  false,   0,                     true };
inline constexpr RecordShape kTestShape{     true,     false,  false, false,  false,   0,                     true };
inline constexpr RecordShape kThreatShape{   true,     true,   false, true,   true,    ZR_THREAT_RECORD_SIZE, false };
// clang-format on

// magic, log_id, vsys_id, sender_app_id (the thread's IPC identity) and format_type.
void stamp_identity(zr_log_hdr_t &hdr, uint16_t vsys_id, uint32_t log_id, uint32_t format_type);
// ip_addr and admin_user from the management layer, cut to their fields.
void stamp_management_texts(zr_log_hdr_t &hdr);

// Builds a record of the given shape: the header into hdr, the text area (of
// ZR_LOG_TEXT_SIZE bytes) at text. A plain text longer than its room is cut
// there, with a warning on standard output. 0, or -1 for a null format, a time
// source that reports -1 or no text; the fields written so far stay. Counts nothing.
int assemble_record(zr_log_hdr_t &hdr, char *text, const RecordShape &shape, uint16_t vsys_id, uint32_t log_id,
                    const char *fmt, va_list ap);

// The composer: assembles log_send_buf in the composed shape. 0, or -1 with the
// drop counted.
int compose_record(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap);

}  // namespace zr

// The composer under its C name, for the other send paths of the library.
extern "C" int zr_vsyslog_va2(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap);
