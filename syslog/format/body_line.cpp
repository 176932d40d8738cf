// Body lines of the customer forms.
#include "syslog/format/body_line.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "syslog/header/bounded_text.hpp"
#include "syslog/transport/log_record.hpp"

namespace zr {

// Builds a message in one buffer: put_header_text returns the header length, which
// append_body_line takes as h to place the line. stored_message_text reads a stored record's text.
int put_header_text(char *out, int size, const char *header)
{
    if (size <= 0) return 0;
    const auto room = static_cast<size_t>(size);
    return static_cast<int>(copy_bounded(out, room, bounded_text(header, room - 1)));
}

int append_body_line(char *out, int size, int h, const char *fmt, ...)
{
    h = body_line_start(size, h);
    if (h < 0) return -1;
    const int room = size - h;  // at least 2: the newline and the NUL
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(out + h, static_cast<size_t>(room - 1), fmt, ap);
    va_end(ap);
    // With size 10 and h 4, room is 6: at most 4 characters stay, the newline goes to out[8] and
    // the NUL to out[9].
    return end_body_line(out, h, n < 0 ? 0 : std::min(n, room - 2));
}

std::string_view stored_message_text(const zr_log_record_t &rec)
{
    const zr_log_hdr_t &hdr = rec.hdr;
    if (!stored_lengths_sound(hdr)) return {};
    return bounded_text(rec.text + hdr.private_len, hdr.text_len - hdr.private_len);
}

}  // namespace zr
