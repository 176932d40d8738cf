// What the store keeps of a framed record or local-database message besides
// its bytes: the header fields it files them by. Read from the bytes alone,
// within their length, so the intake's per-record work needs no database.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace logd {

struct RecordColumns {
    uint32_t log_id = 0;
    uint32_t log_type = 0;
    uint32_t module = 0;
    uint32_t vsys_id = 0;
    uint32_t sender_app_id = 0;
    uint32_t text_len = 0;
    int64_t timestamp = 0;
    uint32_t private_len = 0;
    uint32_t format_type = 0;
    std::string admin_user;  // up to the field's first NUL, within its width
    std::string ip_addr;
};

// nullopt when the bytes are shorter than a record header.
std::optional<RecordColumns> record_columns(std::span<const uint8_t> record);

struct LocaldbColumns {
    uint32_t vsys_id = 0;
    uint32_t sender_app_id = 0;
    uint32_t msg_class = 0;
    uint32_t msg_kind = 0;
    int64_t timestamp = 0;
    std::span<const uint8_t> data;  // data_len bytes behind the header
};

// nullopt when the bytes are shorter than a message header or than the data
// length it states.
std::optional<LocaldbColumns> localdb_columns(std::span<const uint8_t> message);

}  // namespace logd
