// A stored record as named fields, for people and for JSON: the header fields,
// the private part's size and the message text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace logd {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Empty when the record is shorter than a header.
Fields record_fields(std::span<const uint8_t> record);

// "name=value" lines, or one JSON object (all values as strings, numbers unquoted).
std::string fields_text(const Fields &f);
std::string fields_json(const Fields &f);

}  // namespace logd
