// Threat composer: builds a threat log record in a buffer the caller owns.
// Without a format callback the caller has already put its threat record in
// the 3632 bytes behind the header; the message text follows it, cut so that
// the record keeps within the largest record a reader accepts.
#include <cstdarg>
#include <cstring>

#include "syslog/transport/composer.hpp"
#include "zr_syslog_send_paths.h"

namespace zr {
namespace {

static_assert(ZR_THREAT_BUFFER_SIZE == 38448);

int vsyslog_threat_va(char *buffer, uint16_t vsys_id, uint32_t log_id, const char *fmt, va_list ap) {
    // The caller's buffer need not be aligned for the header: work on a copy.
    zr_log_hdr_t hdr;
    std::memcpy(&hdr, buffer, sizeof hdr);
    const int rc = assemble_record(hdr, buffer + ZR_LOG_HDR_SIZE, kThreatShape, vsys_id, log_id, fmt, ap);
    std::memcpy(buffer, &hdr, sizeof hdr);
    return rc;
}

}  // namespace
}  // namespace zr

extern "C" int zr_vsyslog_threat(char *buffer, uint16_t vsys_id, uint32_t log_id, const char *fmt, ...) {
    log_format_type = 0;
    if (buffer == nullptr) return -1;
    va_list ap;
    va_start(ap, fmt);
    const int rc = zr::vsyslog_threat_va(buffer, vsys_id, log_id, fmt, ap);
    va_end(ap);
    return rc;
}
