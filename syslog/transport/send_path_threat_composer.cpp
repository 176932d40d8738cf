// Threat composer: builds a threat log record in a buffer the caller owns.
// Without a format callback the caller has already put its threat record in
// the 3632 bytes behind the header; the message text follows it.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "syslog/registry/format_callback.hpp"
#include "syslog/format/security/threat_record.hpp"
#include "syslog/transport/composer.hpp"
#include "syslog/transport/log_record.hpp"
#include "zr_syslog_send_paths.h"

namespace zr {
namespace {

static_assert(ZR_THREAT_BUFFER_SIZE == 38448);

// Room for the text behind the threat private area. The text is cut so that
// the record keeps within the largest record a reader accepts.
constexpr int kThreatTextRoom = ZR_LOG_TEXT_SIZE - kThreatRecordSize;  // 31072

int vsyslog_threat_va(char *buffer, uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap) {
    // The caller's buffer need not be aligned for the header: work on a copy.
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, buffer, sizeof hdr);
    stamp_identity(hdr, vsys_id, log_id, static_cast<uint32_t>(log_format_type));

    int rc = -1;
    char *text = buffer + ZR_LOG_HDR_SIZE;
    if (stamp_record_time(&hdr.timestamp)) {
        if (zr_log_format_cb cb = zr_syslog_loopup_log_format_cb(log_id)) {
            uint32_t private_len = 0;
            int n = cb(log_id, text, ZR_LOG_TEXT_SIZE, &private_len, fmt, ap);
            // A callback must stay inside the area; one that claims more is cut there.
            if (n > static_cast<int>(kMaxTextChars)) n = static_cast<int>(kMaxTextChars);
            if (n > static_cast<int>(private_len)) {
                hdr.text_len = static_cast<uint32_t>(n);
                hdr.private_len = private_len;
                rc = 0;
            }
        } else {
            char *message = text + kThreatRecordSize;
            int n = std::vsnprintf(message, kThreatTextRoom, fmt, ap);
            if (n > 0) {
                if (n >= kThreatTextRoom) {
                    warn_cut_text(kThreatTextRoom, message);
                    n = kThreatTextRoom - 1;
                }
                hdr.text_len = static_cast<uint32_t>(n) + kThreatRecordSize;
                hdr.private_len = kThreatRecordSize;
                rc = 0;
            }
        }
    }
    std::memcpy(buffer, &hdr, sizeof hdr);
    return rc;
}

}  // namespace
}  // namespace zr

extern "C" int zr_vsyslog_threat(char *buffer, uint16_t vsys_id, uint32_t log_id, const char *fmt, ...) {
    log_format_type = 0;
    va_list ap;
    va_start(ap, fmt);
    const int rc = zr::vsyslog_threat_va(buffer, vsys_id, log_id, fmt, ap);
    va_end(ap);
    return rc;
}
