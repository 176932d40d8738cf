// Formatted appends into a caller buffer of fixed size that remember whether
// everything fit, so a header generator can refuse instead of cutting silently.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "syslog/header/bounded_text.hpp"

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

}  // namespace zr
