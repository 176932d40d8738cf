// Fixed-width text fields and bounded copies: every text of a record, a context
// or a message buffer is read with its width as the bound and copied with room
// left for the NUL.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zr {

// A fixed-width text field that may lack its NUL: the characters up to the NUL or the width.
template <size_t N>
inline std::string_view field_text(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// A C text read at most max characters far (null counts as empty).
inline std::string_view bounded_text(const char *text, size_t max)
{
    return text ? std::string_view(text, strnlen(text, max)) : std::string_view();
}

// The one bounded copy: src cut to size - 1 characters into dst, always
// NUL-terminated when size > 0. Returns the characters copied.
inline size_t copy_bounded(char *dst, size_t size, std::string_view src)
{
    if (size == 0) return 0;
    const size_t n = src.copy(dst, size - 1);
    dst[n] = '\0';
    return n;
}

// Bounded copy of a C text (null counts as empty) into a fixed field.
template <size_t N>
inline void copy_field(char (&dst)[N], const char *src)
{
    copy_bounded(dst, N, bounded_text(src, N - 1));
}

// Bounded copy of a text of known length into a fixed field.
template <size_t N>
inline void copy_field(char (&dst)[N], std::string_view src)
{
    copy_bounded(dst, N, src);
}

inline const char *text_or_empty(const char *s) { return s ? s : ""; }

}  // namespace zr
