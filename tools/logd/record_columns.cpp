// The store's columns of a record and of a local-database message.
#include "logd/record_columns.hpp"

#include <cstring>

#include "zr_syslog_record.h"
#include "zr_syslog_send_paths.h"

namespace logd {
namespace {

// A fixed-width text field, up to its first NUL.
std::string field_text(const char *p, size_t width) { return std::string(p, strnlen(p, width)); }

}  // namespace

// The size test covers the header alone. text_len and private_len are passed on as stated, not
// compared with the bytes present.
std::optional<RecordColumns> record_columns(std::span<const uint8_t> record)
{
    if (record.size() < sizeof(zr_log_hdr_t)) return std::nullopt;
    zr_log_hdr_t h;
    // Copied out because the span's bytes need not be aligned for the header type.
    std::memcpy(&h, record.data(), sizeof h);
    RecordColumns c;
    c.log_id = h.log_id;
    c.log_type = ZR_LOG_ID_TYPE(h.log_id);
    c.module = ZR_LOG_ID_MODULE(h.log_id);
    c.vsys_id = h.vsys_id;
    c.sender_app_id = h.sender_app_id;
    c.text_len = h.text_len;
    c.timestamp = h.timestamp;
    c.private_len = h.private_len;
    c.format_type = h.format_type;
    c.admin_user = field_text(h.admin_user, sizeof h.admin_user);
    c.ip_addr = field_text(h.ip_addr, sizeof h.ip_addr);
    return c;
}

std::optional<LocaldbColumns> localdb_columns(std::span<const uint8_t> message)
{
    if (message.size() < sizeof(zr_localdb_msg_hdr_t)) return std::nullopt;
    zr_localdb_msg_hdr_t h;
    std::memcpy(&h, message.data(), sizeof h);
    // The subtraction cannot wrap after the test above. Bytes behind data_len are accepted but
    // left out of the result.
    if (h.data_len > message.size() - sizeof h) return std::nullopt;
    // data is a view into message, not a copy, so the caller must keep those bytes alive while
    // using it.
    return LocaldbColumns{h.vsys_id, h.sender_app_id, h.msg_class, h.msg_kind, h.timestamp,
                          message.subspan(sizeof h, h.data_len)};
}

}  // namespace logd
