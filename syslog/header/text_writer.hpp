// Formatted appends into a caller buffer of fixed size that remember whether
// everything fit, so a header generator can refuse instead of cutting silently.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace zr {

class TextWriter {
public:
    TextWriter(char *out, size_t size) : out_(out), size_(out ? size : 0)
    {
        if (size_ > 0) out_[0] = '\0';
        fits_ = size_ > 0;
    }

    __attribute__((format(printf, 2, 3))) void append(const char *fmt, ...)
    {
        if (!fits_) return;
        va_list ap;
        va_start(ap, fmt);
        const int n = std::vsnprintf(out_ + len_, size_ - len_, fmt, ap);
        va_end(ap);
        if (n < 0 || static_cast<size_t>(n) >= size_ - len_) {
            fail();
            return;
        }
        len_ += static_cast<size_t>(n);
    }

    // True while every append so far fit with its NUL.
    bool fits() const { return fits_; }
    size_t length() const { return len_; }
    // The length written, or -1 when something did not fit (out then holds "").
    int result() const { return fits_ ? static_cast<int>(len_) : -1; }

private:
    void fail()
    {
        fits_ = false;
        len_ = 0;
        if (size_ > 0) out_[0] = '\0';
    }

    char *out_;
    size_t size_;
    size_t len_ = 0;
    bool fits_;
};

// A fixed-width text field that may lack its NUL: the characters up to the NUL or the width.
template <size_t N>
inline std::string_view field_text(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// Bounded copy of a C text (null counts as empty) into a fixed field, always NUL-terminated.
template <size_t N>
inline void copy_field(char (&dst)[N], const char *src)
{
    const size_t n = src ? strnlen(src, N - 1) : 0;
    std::memcpy(dst, src ? src : "", n);
    dst[n] = '\0';
}

// Bounded copy of a text of known length into a fixed field, always NUL-terminated.
template <size_t N>
inline void copy_field(char (&dst)[N], std::string_view src)
{
    const size_t n = src.copy(dst, N - 1);
    dst[n] = '\0';
}

inline const char *text_or_empty(const char *s) { return s ? s : ""; }

}  // namespace zr
