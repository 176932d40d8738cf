// One stored record as the message one server receives: through the library's
// standard fill (the dispatch, destination key 4) or, for a server that asks for
// a threat form, through the reformat callback of that destination key.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "logd/config.hpp"

namespace logd {

// The texts logd puts into every header.
struct DeviceTexts {
    std::string serial_number, type_prefix, host_name, device_tag;
};
DeviceTexts device_texts(const DeviceConfig &d);

// The message for server, without the newline that ends a rendered message (it
// is not part of a syslog message). Empty when nothing goes to this server:
// the record is for another format, no form exists for its log id, or it is
// not a sound record.
std::string render_message(std::span<const uint8_t> record, uint32_t severity, const ServerConfig &server,
                           const DeviceTexts &texts);

// The severity logd reports a record with: the sender's when the path that made
// the record sets it, else the per-log-id configuration (which falls back to the
// log id's own bits).
uint32_t reported_severity(std::span<const uint8_t> record, bool sender_sets_severity);

}  // namespace logd
