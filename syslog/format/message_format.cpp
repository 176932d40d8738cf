// Message texts: the printf conversions daemons use, written directly.
//
// What each conversion writes follows glibc's printf, which the fuzz harness
// fuzz/message_format_fuzz.cpp compares this file against. Two points where
// glibc goes beyond the C standard are kept: %p prints "(nil)" for a null
// pointer (at least five characters whatever the precision) and otherwise
// "0x" and hexadecimal digits, keeping the '+' and ' ' flags; %s prints
// "(null)" for a null pointer when the precision allows six characters, else
// nothing.
#include "syslog/format/message_format.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "syslog/header/template_writer.hpp"

namespace zr {
namespace {

// Widths and precisions beyond this go to vsnprintf, which has its own limits
// (and its own answer for a text longer than INT_MAX).
constexpr int kMaxFieldWidth = 1 << 16;

enum class Length : uint8_t { none, hh, h, l, ll, z };

struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // none given
    Length length = Length::none;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number at p (a width or precision); false when it is too large.
bool read_number(const char *&p, int &out)
{
    int n = 0;
    while (is_digit(*p)) {
        n = n * 10 + (*p++ - '0');
        if (n > kMaxFieldWidth) return false;
    }
    out = n;
    return true;
}

// The unsigned value of an integer argument of the conversion's length; for the
// signed conversions the sign goes to negative.
unsigned long long take_integer(va_list ap, Length length, bool is_signed, bool &negative)
{
    negative = false;
    if (is_signed) {
        long long v = 0;
        switch (length) {
        case Length::hh: v = static_cast<signed char>(va_arg(ap, int)); break;
        case Length::h: v = static_cast<short>(va_arg(ap, int)); break;
        case Length::none: v = va_arg(ap, int); break;
        case Length::l:
        case Length::z: v = va_arg(ap, long); break;
        case Length::ll: v = va_arg(ap, long long); break;
        }
        negative = v < 0;
        return negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    }
    switch (length) {
    case Length::hh: return static_cast<unsigned char>(va_arg(ap, unsigned));
    case Length::h: return static_cast<unsigned short>(va_arg(ap, unsigned));
    case Length::none: return va_arg(ap, unsigned);
    case Length::l:
    case Length::z: return va_arg(ap, unsigned long);
    case Length::ll: return va_arg(ap, unsigned long long);
    }
    return 0;
}

// An integer: sign or prefix, the digits padded to the precision, the whole
// padded to the width with spaces (or zeros after the sign and prefix, when the
// '0' flag is given and no precision).
void put_integer(TemplateWriter &out, const Conversion &s, unsigned long long value, bool hex, bool upper, char sign,
                 bool hex_prefix)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *p = end;
    if (value != 0 || s.precision != 0)
        p = hex ? TemplateWriter::hex_digits(value, end, upper) : TemplateWriter::decimal(value, end);
    const size_t ndigits = static_cast<size_t>(end - p);
    const size_t zeros = s.precision > 0 && static_cast<size_t>(s.precision) > ndigits
                             ? static_cast<size_t>(s.precision) - ndigits
                             : 0;
    const size_t prefix = (sign != 0 ? 1 : 0) + (hex_prefix ? 2 : 0);
    const size_t body = prefix + zeros + ndigits;
    const size_t pad = static_cast<size_t>(s.width) > body ? static_cast<size_t>(s.width) - body : 0;
    const bool zero_pad = s.zero && !s.left && s.precision < 0;

    if (!s.left && !zero_pad) out.fill(' ', pad);
    if (sign != 0) out.put({&sign, 1});
    if (hex_prefix) out.put(upper ? "0X" : "0x");
    if (zero_pad) out.fill('0', pad);
    out.fill('0', zeros);
    out.put({p, ndigits});
    if (s.left) out.fill(' ', pad);
}

// A text of n characters padded to the width with spaces.
void put_padded(TemplateWriter &out, const Conversion &s, const char *text, size_t n)
{
    const size_t pad = static_cast<size_t>(s.width) > n ? static_cast<size_t>(s.width) - n : 0;
    if (!s.left) out.fill(' ', pad);
    out.put({text, n});
    if (s.left) out.fill(' ', pad);
}

// Writes the conversion at *p (just after its '%') and moves p past it; false
// when the conversion is not one written here.
bool put_conversion(TemplateWriter &out, const char *&p, va_list ap)
{
    Conversion s;
    for (;; ++p) {
        switch (*p) {
        case '-': s.left = true; continue;
        case '+': s.plus = true; continue;
        case ' ': s.space = true; continue;
        case '#': s.alt = true; continue;
        case '0': s.zero = true; continue;
        default: break;
        }
        break;
    }
    if (*p == '*') {
        if (is_digit(*++p)) return false;  // a positional width ("*1$")
        s.width = va_arg(ap, int);
        if (s.width < 0) {
            if (s.width < -kMaxFieldWidth) return false;
            s.left = true;
            s.width = -s.width;
        } else if (s.width > kMaxFieldWidth) {
            return false;
        }
    } else if (is_digit(*p)) {
        if (!read_number(p, s.width) || *p == '$') return false;  // "%1$d" is positional
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            if (is_digit(*++p)) return false;
            s.precision = va_arg(ap, int);
            if (s.precision < 0) s.precision = -1;  // as if none were given
            if (s.precision > kMaxFieldWidth) return false;
        } else {
            if (!read_number(p, s.precision)) return false;
        }
    }
    const bool bare = !s.left && !s.plus && !s.space && !s.alt && !s.zero && s.width == 0 && s.precision < 0;
    switch (*p) {
    case 'h':
        s.length = *++p == 'h' ? (++p, Length::hh) : Length::h;
        break;
    case 'l':
        s.length = *++p == 'l' ? (++p, Length::ll) : Length::l;
        break;
    case 'z':
        ++p;
        s.length = Length::z;
        break;
    default:
        break;
    }

    const char conversion = *p++;
    bool negative = false;
    switch (conversion) {
    case 'd':
    case 'i': {
        const unsigned long long v = take_integer(ap, s.length, true, negative);
        const char sign = negative ? '-' : s.plus ? '+' : s.space ? ' ' : 0;
        put_integer(out, s, v, false, false, sign, false);
        return true;
    }
    case 'u':
        put_integer(out, s, take_integer(ap, s.length, false, negative), false, false, 0, false);
        return true;
    case 'x':
    case 'X': {
        const unsigned long long v = take_integer(ap, s.length, false, negative);
        put_integer(out, s, v, true, conversion == 'X', 0, s.alt && v != 0);
        return true;
    }
    case 'c': {
        if (s.length != Length::none) return false;  // %lc is a wide character
        const char c = static_cast<char>(static_cast<unsigned char>(va_arg(ap, int)));
        put_padded(out, s, &c, 1);
        return true;
    }
    case 's': {
        if (s.length != Length::none) return false;  // %ls is a wide text
        const char *text = va_arg(ap, const char *);
        size_t n;
        if (text == nullptr) {
            text = s.precision < 0 || s.precision >= 6 ? "(null)" : "";
            n = std::strlen(text);
        } else {
            n = s.precision < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(s.precision));
        }
        put_padded(out, s, text, n);
        return true;
    }
    case 'p': {
        if (s.length != Length::none) return false;
        const void *ptr = va_arg(ap, const void *);
        if (ptr == nullptr) {
            put_padded(out, s, "(nil)", 5);
            return true;
        }
        const char sign = s.plus ? '+' : s.space ? ' ' : 0;
        put_integer(out, s, reinterpret_cast<uintptr_t>(ptr), true, false, sign, true);
        return true;
    }
    case '%':
        if (!bare || s.length != Length::none) return false;
        out.put("%");
        return true;
    default:
        return false;
    }
}

// The formats written here; false at the first conversion that is not.
bool format_directly(TemplateWriter &out, const char *fmt, va_list ap)
{
    const char *p = fmt;
    for (;;) {
        // Literal text: short runs between conversions, scanned in place.
        const char *run = p;
        while (*p != '\0' && *p != '%') ++p;
        if (p != run) out.put({run, static_cast<size_t>(p - run)});
        if (*p == '\0') return true;
        ++p;
        if (!put_conversion(out, p, ap)) return false;
    }
}

}  // namespace

int format_message(char *buf, size_t size, const char *fmt, va_list ap)
{
    TemplateWriter out(buf, size);
    bool written;
    if (fmt[0] == '%' && fmt[1] == 's' && fmt[2] == '\0') {
        // The format daemons use most: one text as it is.
        va_list args;
        va_copy(args, ap);
        const char *text = va_arg(args, const char *);
        va_end(args);
        out.put(text != nullptr ? text : "(null)");
        written = true;
    } else {
        va_list args;
        va_copy(args, ap);
        written = format_directly(out, fmt, args);
        va_end(args);
    }
    if (!written || out.length() > static_cast<size_t>(INT_MAX)) return std::vsnprintf(buf, size, fmt, ap);
    return out.finish();
}

size_t arguments_read_at_most(const char *fmt)
{
    // What may stand between '%' and its conversion letter.
    constexpr std::string_view kBetweenPercentAndLetter = "0123456789-+ #'*.$hlqjzZtLI";
    size_t count = 0;
    size_t highest = 0;
    const char *p = fmt;
    while ((p = std::strchr(p, '%')) != nullptr) {
        ++p;
        if (*p == '%') {
            ++p;
            continue;
        }
        ++count;
        for (; *p != '\0' && kBetweenPercentAndLetter.find(*p) != std::string_view::npos; ++p) {
            if (*p == '*') {
                ++count;
            } else if (is_digit(*p)) {
                size_t n = 0;
                while (is_digit(*p) && n <= SIZE_MAX / 10 - 10) n = n * 10 + static_cast<size_t>(*p++ - '0');
                while (is_digit(*p)) ++p;
                if (*p == '$') highest = std::max(highest, n);
                --p;
            }
        }
        if (*p == '\0') break;
        ++p;  // the conversion letter
    }
    return std::max(count, highest);
}

}  // namespace zr
