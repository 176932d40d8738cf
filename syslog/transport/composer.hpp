// The composer: builds a whole log record in the calling thread's send buffer
// (log_send_buf). Every send path that composes goes through it or its pieces.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "syslog/transport/log_record.hpp"

namespace zr {

// magic, log_id, vsys_id, sender_app_id (the thread's IPC identity) and format_type.
void stamp_identity(zr_log_hdr_t &hdr, uint16_t vsys_id, uint32_t log_id, uint32_t format_type);
// ip_addr and admin_user from the management layer, cut to their fields.
void stamp_management_texts(zr_log_hdr_t &hdr);

// vsnprintf of the message into a text area of ZR_LOG_TEXT_SIZE bytes. A text
// longer than 34703 characters is cut there, with a warning on standard output.
// Returns the characters in the area (0 or negative: no text).
int fill_plain_text(char *text, const char *fmt, va_list ap);

// Composes log_send_buf: header, management texts, time, then the format
// callback's private part and text or the plain text, ended by the termination
// rule. 0, or -1 with the drop counted (the header written so far stays).
int compose_record(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap);

}  // namespace zr

// The composer under its C name, for the other send paths of the library.
extern "C" int zr_vsyslog_va2(uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap);
