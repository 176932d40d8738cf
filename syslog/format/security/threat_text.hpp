// The threat family's texts: the label block (alone, or behind the common
// header with the places of both ends) and the key=value line, each written
// from a template.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "syslog/format/security/threat_record.hpp"

namespace zr {

// What the texts print besides the record's own members and words.
struct ThreatTextInput {
    const StoredThreat &threat;
    std::tm time;
    const char *src;     // address texts
    const char *dst;     // of the destination group the form shows
    uint16_t dst_port;   // the same group's port
    const char *protocol;
};

// The countries and cities of both ends, as the header block prints them.
struct ThreatPlaces {
    std::string_view src_country;
    std::string_view src_city;
    std::string_view dst_country;
    std::string_view dst_city;
};

// The texts below write into out (size bytes, NUL-terminated when size > 0)
// and return the length of the whole text, which exceeds size - 1 when it was
// cut.

// The label block, written or translated (labels, words and layout); with
// places, the form that follows the common header.
int render_threat_block(const ThreatTextInput &in, bool translated, const ThreatPlaces *places, char *out,
                        size_t size);

// The key=value line (written words only).
int render_threat_key_value(const ThreatTextInput &in, char *out, size_t size);

}  // namespace zr
