// Texts written from templates. A template is literal text with places
// "{name}" (a field of the family's text) and "{name:-N}" (the field written
// left-justified in N columns, as "%-Ns" writes it). Templates are split into
// literal and field parts at compile time; one writer puts the parts straight
// into the caller's buffer. The writer cuts at the buffer's end but keeps
// counting, so a text reports its whole length, as snprintf does.
//
// A family names its fields with an enum whose first value (0) means "no
// field" and a table of the names by value; its writer function writes one
// field's value for write_template.
#pragma once

#include <algorithm>
#include <array>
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

    void text(std::string_view t)
    {
        if (size_ > 0 && length_ < size_ - 1)
            std::memcpy(buf_ + length_, t.data(), std::min(t.size(), size_ - 1 - length_));
        length_ += t.size();
    }

    // As "%d" (zero_width 0) or "%0<zero_width>d" writes it.
    void number(long long v, int zero_width = 0)
    {
        const unsigned long long m = v < 0 ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        digits(m, 10, zero_width, v < 0);
    }

    // As "%0<zero_width>x" writes it.
    void hex(unsigned long long v, int zero_width) { digits(v, 16, zero_width, false); }

    // "%04d-%02d-%02d %02d:%02d:%02d" of a broken-down time (year + 1900, month + 1).
    void date_time(const std::tm &t)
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
        for (size_t n = length_ - start; n < width; ++n) text(" ");
    }

    // The whole length so far, cut or not.
    size_t length() const { return length_; }

    // NUL-terminates the text (cut to size - 1) and returns its whole length.
    int finish()
    {
        if (size_ > 0) buf_[std::min(length_, size_ - 1)] = '\0';
        return static_cast<int>(length_);
    }

private:
    void digits(unsigned long long m, unsigned base, int zero_width, bool negative)
    {
        char digits[24];
        char *end = digits + sizeof digits;
        char *p = end;
        do {
            *--p = "0123456789abcdef"[m % base];
            m /= base;
        } while (m != 0);
        for (int pad = zero_width - (negative ? 1 : 0) - static_cast<int>(end - p); pad > 0; --pad) *--p = '0';
        if (negative) *--p = '-';
        text({p, static_cast<size_t>(end - p)});
    }

    char *buf_;
    size_t size_;
    size_t length_ = 0;
};

// A literal text, then a field (value 0 after the last literal) written in at
// least `columns` columns.
template <typename Field>
struct TemplatePart {
    std::string_view literal;
    Field field{};
    uint8_t columns = 0;
};

template <typename Field, size_t MaxParts = 40>
struct TextTemplate {
    std::array<TemplatePart<Field>, MaxParts> parts{};
    size_t count = 0;
};

// Helpers of parse_template (constexpr, so clang 14 lets the consteval parser call them).
namespace template_parse {

constexpr size_t field_index(std::string_view name, const std::string_view *names, size_t count)
{
    for (size_t i = 1; i < count; ++i)
        if (names[i] == name) return i;
    throw "unknown field in a text template";
}

constexpr uint8_t columns(std::string_view spec)
{
    // Only left-justified widths: "-N".
    if (spec.size() < 2 || spec[0] != '-') throw "a template width reads {name:-N}";
    unsigned n = 0;
    for (char c : spec.substr(1)) {
        if (c < '0' || c > '9') throw "a template width reads {name:-N}";
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > 255) throw "a template width is at most 255";
    return static_cast<uint8_t>(n);
}

}  // namespace template_parse

// Splits a template into its parts; a mistake in it fails the compilation.
template <typename Field, size_t MaxParts = 40, size_t Names>
consteval TextTemplate<Field, MaxParts> parse_template(std::string_view t, const std::string_view (&names)[Names])
{
    TextTemplate<Field, MaxParts> f;
    for (size_t at = 0;;) {
        const size_t open = t.find('{', at);
        if (open == std::string_view::npos) {
            f.parts.at(f.count++) = {t.substr(at), Field{}, 0};
            return f;
        }
        const size_t close = t.find('}', open);
        if (close == std::string_view::npos) throw "unclosed field in a text template";
        std::string_view place = t.substr(open + 1, close - open - 1);
        uint8_t columns = 0;
        if (const size_t colon = place.find(':'); colon != std::string_view::npos) {
            columns = template_parse::columns(place.substr(colon + 1));
            place = place.substr(0, colon);
        }
        const size_t field = template_parse::field_index(place, names, Names);
        f.parts.at(f.count++) = {t.substr(at, open - at), static_cast<Field>(field), columns};
        at = close + 1;
    }
}

// Writes a template: its literals, and each field through write_field(field).
template <typename Field, size_t MaxParts, typename WriteField>
void write_template(TemplateWriter &w, const TextTemplate<Field, MaxParts> &t, WriteField &&write_field)
{
    for (size_t i = 0; i < t.count; ++i) {
        const TemplatePart<Field> &part = t.parts[i];
        w.text(part.literal);
        if (part.field == Field{}) continue;
        const size_t start = w.length();
        write_field(part.field);
        if (part.columns != 0) w.pad_from(start, part.columns);
    }
}

}  // namespace zr
