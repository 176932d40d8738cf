// Internal helpers around the binary log record shared by every composer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zr_syslog_record.h"

namespace zr {

static_assert(sizeof(zr_log_hdr_t) == ZR_LOG_HDR_SIZE);
static_assert(offsetof(zr_log_hdr_t, magic) == 0);
static_assert(offsetof(zr_log_hdr_t, log_id) == 4);
static_assert(offsetof(zr_log_hdr_t, vsys_id) == 8);
static_assert(offsetof(zr_log_hdr_t, sender_app_id) == 10);
static_assert(offsetof(zr_log_hdr_t, text_len) == 12);
static_assert(offsetof(zr_log_hdr_t, timestamp) == 16);
static_assert(offsetof(zr_log_hdr_t, reserved) == 24);
static_assert(offsetof(zr_log_hdr_t, private_len) == 28);
static_assert(offsetof(zr_log_hdr_t, severity) == 32);
static_assert(offsetof(zr_log_hdr_t, format_type) == 36);
static_assert(offsetof(zr_log_hdr_t, admin_user) == 40);
static_assert(offsetof(zr_log_hdr_t, ip_addr) == 72);
static_assert(sizeof(zr_log_record_t) == ZR_LOG_RECORD_MAX);
static_assert(offsetof(zr_log_record_t, text) == ZR_LOG_HDR_SIZE);

// Largest text (private part included) before the newline and NUL.
inline constexpr uint32_t kMaxTextChars = ZR_LOG_TEXT_SIZE - 1;  // 34703

// Writes the record time through the registered callback or the clock.
// Returns false when the time source reports -1.
bool stamp_record_time(int64_t *timestamp);

// The stated lengths of a record from another process are all it may be read
// by: its text within the text area, its private part within its text.
inline bool stored_lengths_sound(const zr_log_hdr_t &hdr)
{
    return hdr.text_len <= ZR_LOG_TEXT_SIZE && hdr.private_len <= hdr.text_len;
}

// Bytes the record occupies on the wire (header + text, padded to 8).
inline uint32_t record_len(const zr_log_hdr_t &hdr) { return zr_log_record_len(hdr.text_len); }

}  // namespace zr
