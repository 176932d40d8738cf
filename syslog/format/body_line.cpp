// Body lines of the customer forms.
#include "syslog/format/body_line.hpp"

#include <algorithm>
#include <cstdarg>

#include "syslog/format/message_format.hpp"
#include "syslog/header/bounded_text.hpp"

namespace zr {

int put_header_text(char *out, int size, const char *header)
{
    if (size <= 0) return 0;
    const auto room = static_cast<size_t>(size);
    return static_cast<int>(copy_bounded(out, room, bounded_text(header, room - 1)));
}

int append_body_line(char *out, int size, int h, const char *fmt, ...)
{
    if (h < 0) return -1;
    h = std::min(h, size - 2);
    if (h < 0) return -1;
    const int room = size - h;  // at least 2: the newline and the NUL
    va_list ap;
    va_start(ap, fmt);
    const int n = format_message(out + h, static_cast<size_t>(room - 1), fmt, ap);
    va_end(ap);
    const int body = n < 0 ? 0 : std::min(n, room - 2);
    out[h + body] = '\n';
    out[h + body + 1] = '\0';
    return h + body + 1;
}

}  // namespace zr
