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

// One row per path that builds a record.
inline constexpr RecordShape kComposedShape{.callback_time = true, .thread_format_type = true,
                                            .management_texts = true, .format_callback = true,
                                            .stores_private_len = true, .fixed_private_len = 0, .terminated = true};
inline constexpr RecordShape kSelfLogShape{.callback_time = false, .thread_format_type = true,
                                           .management_texts = true, .format_callback = false,
                                           .stores_private_len = false, .fixed_private_len = 0, .terminated = true};
inline constexpr RecordShape kTestShape{.callback_time = true, .thread_format_type = false,
                                        .management_texts = false, .format_callback = false,
                                        .stores_private_len = false, .fixed_private_len = 0, .terminated = true};
inline constexpr RecordShape kThreatShape{.callback_time = true, .thread_format_type = true,
                                          .management_texts = false, .format_callback = true,
                                          .stores_private_len = true, .fixed_private_len = ZR_THREAT_RECORD_SIZE,
                                          .terminated = false};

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
