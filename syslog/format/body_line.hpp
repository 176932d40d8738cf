// What every reformatter does with the length of what it wrote, and the body
// lines of the customer forms: a header, then one formatted line cut to fit.
#pragma once

#include <algorithm>
#include <string_view>

#include "syslog/format/template_text.hpp"
#include "zr_syslog_export.h"
#include "zr_syslog_record.h"

namespace zr {

// A text of n characters reported into size bytes as a message length:
// min(n, size - 1), or -1 for a failed formatter or a buffer without room.
inline int clamp_text(int n, int size)
{
    if (n < 0 || size <= 0) return -1;
    return n < size ? n : size - 1;
}

// Copies a header text into out (cut to size - 1); returns its length.
int put_header_text(char *out, int size, const char *header);

// Writes a body line behind a header of length h: the formatted text cut so
// that a newline and a NUL still fit, then both. Returns the message length
// with the newline, or -1 when the header failed or there is no room for the
// line's end. A formatter failure leaves the body empty.
int append_body_line(char *out, int size, int h, const char *fmt, ...) ZR_PRINTF(4, 5);

// Where the body of a line behind a header of length h starts (the header cut
// so that a newline and a NUL still fit), or -1 when there is no such room.
inline int body_line_start(int size, int h)
{
    if (h < 0) return -1;
    h = std::min(h, size - 2);
    return h < 0 ? -1 : h;
}

// Ends a body of `body` characters at h with the newline and the NUL; the
// message length.
inline int end_body_line(char *out, int h, int body)
{
    out[h + body] = '\n';
    out[h + body + 1] = '\0';
    return h + body + 1;
}

// The same line written by write(TemplateWriter &) instead of a printf format:
// what does not fit before the newline is cut. Same results as append_body_line.
template <typename Write>
int append_written_body_line(char *out, int size, int h, Write &&write)
{
    h = body_line_start(size, h);
    if (h < 0) return -1;
    const int room = size - h;  // at least 2: the newline and the NUL
    TemplateWriter w(out + h, static_cast<size_t>(room - 1));
    write(w);
    return end_body_line(out, h, static_cast<int>(std::min<size_t>(w.length(), static_cast<size_t>(room - 2))));
}

// The message text of a stored record: what follows its private part within
// its stated text length, up to its NUL. Empty for unsound lengths.
std::string_view stored_message_text(const zr_log_record_t &rec);

}  // namespace zr
