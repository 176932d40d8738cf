// The common remote-syslog header: priority, time, device identity, log id,
// log type and module label.
#pragma once

#include <cstdint>
#include <ctime>

#include "zr_syslog_record.h"

namespace zr {

struct HeaderInput {
    const zr_log_record_t *record;
    uint32_t log_type;
    uint32_t header_style;  // ZR_HEADER_STYLE_COMPACT or the standard header
    uint32_t compact_id_high;
    uint32_t facility;
    const std::tm *tm;
    uint32_t header_flags;  // ZR_HEADER_FLAG_*
    const char *serial_number;
    const char *type_prefix;
    const char *device_tag;
    const char *host_name;
    bool short_header;
};

// Writes the header into out (size bytes). Its length, or -1 when it does not fit.
int write_common_header(char *out, size_t size, const HeaderInput &in);

// The month abbreviation of a broken-down month (0 to 11), "UNKNOWN" outside them.
const char *month_abbrev(int tm_mon);

// "+hh:mm", "-hh:mm" or "Z" for seconds east of UTC, into an 8-byte buffer.
void zone_suffix(long gmtoff, char (&buf)[8]);

}  // namespace zr
