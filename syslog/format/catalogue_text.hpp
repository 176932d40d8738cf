// Texts the message catalogue may replace (LOG_TR formats), written without a
// va_list: each conversion of the printf format, as the catalogue gives it,
// takes its value from the next of a list of fields. A replaced format can
// then only print the values at hand; it never reads an argument that is not
// there, and one table of formats with their field lists serves every text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "syslog/format/template_text.hpp"

namespace zr {

// The value of one field: a text, or a number.
struct FieldValue {
    std::string_view text{};
    long long number = 0;
    bool is_number = false;
};

inline FieldValue text_value(std::string_view text) { return {text, 0, false}; }
inline FieldValue number_value(long long number) { return {{}, number, true}; }

// Writes `format` into w, taking the value of each conversion from the next of
// `fields` through value_of(field) -> FieldValue. Conversions: "%s" and "%d"
// (the value as it is, a text or a decimal number), "%.*s" (a precision from a
// number field, then a text cut to it; a precision that is no number or
// negative leaves the text whole) and "%%". Any other '%' is written as it
// stands and takes no field; a conversion after the last field writes nothing.
template <typename Field, typename ValueOf>
void write_catalogue_text(TemplateWriter &w, std::string_view format, std::span<const Field> fields,
                          ValueOf &&value_of)
{
    size_t next = 0;
    const auto take = [&]() -> std::optional<FieldValue> {
        if (next >= fields.size()) return std::nullopt;
        return value_of(fields[next++]);
    };
    const auto put = [&](const FieldValue &v, size_t max) {
        if (v.is_number)
            w.number(v.number);
        else
            w.text(v.text.substr(0, max));
    };
    constexpr std::string_view kCutText = "%.*s";
    for (size_t at = 0; at < format.size();) {
        const size_t percent = format.find('%', at);
        w.text(format.substr(at, percent == std::string_view::npos ? std::string_view::npos : percent - at));
        if (percent == std::string_view::npos) return;
        const std::string_view rest = format.substr(percent);
        if (rest.starts_with(kCutText)) {
            const std::optional<FieldValue> precision = take();
            const std::optional<FieldValue> text = take();
            size_t max = std::string_view::npos;
            if (precision && precision->is_number && precision->number >= 0)
                max = static_cast<size_t>(precision->number);
            if (text) put(*text, max);
            at = percent + kCutText.size();
        } else if (rest.size() >= 2 && (rest[1] == 's' || rest[1] == 'd')) {
            if (const std::optional<FieldValue> v = take()) put(*v, std::string_view::npos);
            at = percent + 2;
        } else {
            w.text("%");
            at = percent + (rest.size() >= 2 && rest[1] == '%' ? 2 : 1);
        }
    }
}

}  // namespace zr
