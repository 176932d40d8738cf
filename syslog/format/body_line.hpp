// What every reformatter does with the length of what it wrote, and the body
// lines of the customer forms: a header, then one formatted line cut to fit.
#pragma once

#include "zr_syslog_export.h"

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

}  // namespace zr
