// The web surfing family's texts: one table of the texts by text kind and log
// id, each a printf format (the translated ones through the message catalogue)
// with the list of record members its conversions print.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syslog/format/traffic/web_surfing_record.hpp"

namespace zr {

// The format of the text that a record of this text kind and log id takes, and
// whether it passes through the catalogue.
struct WebTextFormat {
    const char *format;
    bool translated;
};
WebTextFormat web_text_format(uint8_t text_kind, uint32_t log_id);

// The web text of rec into buf (size bytes, NUL-terminated when size > 0);
// returns the length of the whole text, which exceeds size - 1 when it was cut.
int render_web_text(uint32_t log_id, const TrafficRecord &rec, char *buf, size_t size);

}  // namespace zr
