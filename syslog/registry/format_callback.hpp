// What every format callback does with the length of the text it wrote.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace zr {

// A text cut at the end of its room is still sent; the daemon's engineer sees why.
inline void warn_cut_text(int room, const char *text)
{
    std::printf("The length of msg is more than %d, the msg is:\n%s\n", room, text);
}

// The result of a format callback whose private part takes private_len bytes and
// whose text reported n characters into room bytes: private part plus text
// without its NUL, at most private_len + room - 1, or -1 when formatting failed.
inline int format_callback_result(int private_len, int n, int room, const char *text)
{
    if (n < 0) return -1;
    if (n < room) return private_len + n;
    warn_cut_text(room, text);
    return private_len + room - 1;
}

// A text formatted from the daemon's format string over a fresh copy of ap
// (so it consumes the arguments from the first), into text (room bytes) behind
// a private part of private_len bytes: the callback's result as above.
inline int format_daemon_text(int private_len, char *text, int room, const char *fmt, va_list ap)
{
    va_list args;
    va_copy(args, ap);
    const int n = std::vsnprintf(text, static_cast<size_t>(room), fmt, args);
    va_end(args);
    return format_callback_result(private_len, n, room, text);
}

}  // namespace zr
