// The writer of every text built piece by piece (headers and the families'
// templates): texts and numbers put straight into a buffer of fixed size, cut
// at its end but counted whole, so a text reports its whole length as snprintf
// does. Each number form writes what the printf conversion named beside it
// writes, for widths up to 20.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>

namespace zr {

// Writes texts and numbers into buf (size bytes), cutting at size - 1 and
// counting the whole length.
class TemplateWriter {
public:
    TemplateWriter(char *buf, size_t size) : buf_(buf), size_(buf ? size : 0) {}

    // Out of line: inlined into every field of every template it made the
    // text writers large enough to crowd the send path out of the instruction
    // cache, which costs a send more than the call.
    __attribute__((noinline)) void text(std::string_view t) { put(t); }

    // The same, inlined where a few places write most pieces (the message formatter).
    void put(std::string_view t)
    {
        if (t.size() <= 16 && length_ + t.size() < size_)
            copy_short(buf_ + length_, t.data(), t.size());
        else if (size_ > 0 && length_ < size_ - 1)
            std::memcpy(buf_ + length_, t.data(), std::min(t.size(), size_ - 1 - length_));
        length_ += t.size();
    }

    // A literal of N bytes known at compile time: one fixed-size copy while it
    // fits, the cutting path otherwise.
    template <size_t N>
    void literal(const char *t)
    {
        if (length_ + N < size_) {
            std::memcpy(buf_ + length_, t, N);
            length_ += N;
        } else {
            text({t, N});
        }
    }

    // As "%d" (zero_width 0) or "%0<zero_width>d" writes it.
    void number(long long v, int zero_width = 0)
    {
        const unsigned long long m = v < 0 ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        char digits[24];
        char *end = digits + sizeof digits;
        char *p = decimal(m, end);
        for (int pad = zero_width - (v < 0 ? 1 : 0) - static_cast<int>(end - p); pad > 0 && p > digits + 1; --pad)
            *--p = '0';
        if (v < 0) *--p = '-';
        text({p, static_cast<size_t>(end - p)});
    }

    // As "%<width>d" writes it: spaces in front up to the width.
    void number_in_columns(long long v, int width)
    {
        char digits[24];
        char *end = digits + sizeof digits;
        const unsigned long long m = v < 0 ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        char *p = decimal(m, end);
        if (v < 0) *--p = '-';
        for (int pad = width - static_cast<int>(end - p); pad > 0 && p > digits; --pad) *--p = ' ';
        text({p, static_cast<size_t>(end - p)});
    }

    // As "%0<zero_width>x" writes it.
    void hex(unsigned long long v, int zero_width)
    {
        char digits[24];
        char *end = digits + sizeof digits;
        char *p = hex_digits(v, end, false);
        for (int pad = zero_width - static_cast<int>(end - p); pad > 0 && p > digits; --pad) *--p = '0';
        text({p, static_cast<size_t>(end - p)});
    }

    // "%04d-%02d-%02d %02d:%02d:%02d" of a broken-down time (year + 1900, month + 1).
    void date_time(const std::tm &t)
    {
        char d[19];
        if (!two_digits(t.tm_mon + 1, d + 5) || !two_digits(t.tm_mday, d + 8) || !two_digits(t.tm_hour, d + 11) ||
            !two_digits(t.tm_min, d + 14) || !two_digits(t.tm_sec, d + 17) || !four_digits(t.tm_year + 1900LL, d)) {
            date_time_by_fields(t);
            return;
        }
        d[4] = d[7] = '-';
        d[10] = ' ';
        d[13] = d[16] = ':';
        text({d, sizeof d});
    }

    // n copies of c.
    void fill(char c, size_t n)
    {
        if (n == 0) return;
        if (size_ > 0 && length_ < size_ - 1) std::memset(buf_ + length_, c, std::min(n, size_ - 1 - length_));
        length_ += n;
    }

    // Out of the usual ranges: field by field, as printf pads and signs them.
    __attribute__((noinline)) void date_time_by_fields(const std::tm &t)
    {
        number(t.tm_year + 1900LL, 4);
        text("-");
        number(t.tm_mon + 1LL, 2);
        text("-");
        number(t.tm_mday, 2);
        text(" ");
        number(t.tm_hour, 2);
        text(":");
        number(t.tm_min, 2);
        text(":");
        number(t.tm_sec, 2);
    }

    // Spaces until the text written since `start` takes `width` columns.
    void pad_from(size_t start, size_t width)
    {
        if (length_ - start < width) fill(' ', width - (length_ - start));
    }

    // The whole length so far, cut or not.
    size_t length() const { return length_; }

    // NUL-terminates the text (cut to size - 1) and returns its whole length.
    int finish()
    {
        if (size_ > 0) buf_[std::min(length_, size_ - 1)] = '\0';
        return static_cast<int>(length_);
    }

    // The decimal or hexadecimal digits of m, written backwards so that they
    // end at end (24 bytes before it are enough); their first one.
    static char *decimal(unsigned long long m, char *end)
    {
        char *p = end;
        while (m >= 100) {
            const unsigned i = static_cast<unsigned>(m % 100) * 2;
            m /= 100;
            *--p = kPairs[i + 1];
            *--p = kPairs[i];
        }
        if (m >= 10) {
            const unsigned i = static_cast<unsigned>(m) * 2;
            *--p = kPairs[i + 1];
            *--p = kPairs[i];
        } else {
            *--p = static_cast<char>('0' + m);
        }
        return p;
    }
    static char *hex_digits(unsigned long long m, char *end, bool upper)
    {
        const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        char *p = end;
        do {
            *--p = set[m & 15];
            m >>= 4;
        } while (m != 0);
        return p;
    }

private:
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";

    // Most pieces of a text are a few bytes (16 at most here): copied in
    // place, without a call.
    static void copy_short(char *dst, const char *src, size_t n)
    {
        if (n >= 8) {
            uint64_t head, tail;  // two overlapping words cover 8 to 16 bytes
            std::memcpy(&head, src, 8);
            std::memcpy(&tail, src + n - 8, 8);
            std::memcpy(dst, &head, 8);
            std::memcpy(dst + n - 8, &tail, 8);
        } else if (n >= 4) {
            uint32_t head, tail;
            std::memcpy(&head, src, 4);
            std::memcpy(&tail, src + n - 4, 4);
            std::memcpy(dst, &head, 4);
            std::memcpy(dst + n - 4, &tail, 4);
        } else if (n > 0) {
            dst[0] = src[0];
            dst[n / 2] = src[n / 2];
            dst[n - 1] = src[n - 1];
        }
    }

    // v as two digits at out, when it has two (0-99).
    static bool two_digits(long long v, char *out)
    {
        if (v < 0 || v > 99) return false;
        out[0] = kPairs[v * 2];
        out[1] = kPairs[v * 2 + 1];
        return true;
    }
    static bool four_digits(long long v, char *out)
    {
        return v >= 0 && v <= 9999 && two_digits(v / 100, out) && two_digits(v % 100, out + 2);
    }

    char *buf_;
    size_t size_;
    size_t length_ = 0;
};

}  // namespace zr
