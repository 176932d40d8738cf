// Texts written from templates. A template is literal text with places
// "{name}" (a field of the family's text) and "{name:-N}" (the field written
// left-justified in N columns, as "%-Ns" writes it). Templates are split into
// literal and field parts at compile time; one writer puts the parts straight
// into the caller's buffer, either interpreting the parts (write_template) or
// through code generated from them per template (write_generated), for the
// texts on the send path. The writer cuts at the buffer's end but keeps
// counting, so a text reports its whole length, as snprintf does.
//
// A family names its fields with an enum whose first value (0) means "no
// field" and a table of the names by value; its writer function writes one
// field's value for write_template.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "syslog/header/template_writer.hpp"

namespace zr {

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

constexpr uint8_t columns(std::string_view width)
{
    // Only left-justified widths: "-N".
    if (width.size() < 2 || width[0] != '-') throw "a template width reads {name:-N}";
    unsigned n = 0;
    for (char c : width.substr(1)) {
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

namespace template_generate {

// Part I of the template Pick returns, written as write_generated describes.
template <typename Pick, size_t I, typename WriteField>
[[gnu::always_inline]] inline void write_part(TemplateWriter &w, WriteField &write_field)
{
    constexpr const auto &part = Pick{}().parts[I];
    using Field = std::remove_cvref_t<decltype(part.field)>;
    if constexpr (!part.literal.empty()) w.literal<part.literal.size()>(part.literal.data());
    if constexpr (part.field != Field{}) {
        if constexpr (part.columns != 0) {
            const size_t start = w.length();
            write_field(std::integral_constant<Field, part.field>{});
            w.pad_from(start, part.columns);
        } else {
            write_field(std::integral_constant<Field, part.field>{});
        }
    }
}

}  // namespace template_generate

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

// The writer generated for one template: Pick is an empty type whose call
// returns the template, a constexpr object (TableEntry). Each literal becomes a
// fixed-size copy and each field a call of write_field with the field as a
// compile-time constant (std::integral_constant), so nothing of the template
// is interpreted at run time. Writes what write_template writes.
template <typename Pick, typename WriteField>
void write_generated(TemplateWriter &w, WriteField &&write_field)
{
    constexpr size_t kCount = Pick{}().count;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (template_generate::write_part<Pick, I>(w, write_field), ...);
    }(std::make_index_sequence<kCount>{});
}

// Entry I of a constexpr array of templates, as write_generated picks it.
template <const auto &Table, size_t I>
struct TableEntry {
    constexpr const auto &operator()() const { return Table[I]; }
};

// The generated writers of every template of a constexpr array Table, in its
// order: element i is &Writer<TableEntry<Table, i>>::write.
template <const auto &Table, template <typename> class Writer>
constexpr auto generated_writers()
{
    return []<size_t... I>(std::index_sequence<I...>) {
        return std::array{&Writer<TableEntry<Table, I>>::write...};
    }(std::make_index_sequence<std::size(Table)>{});
}

}  // namespace zr
