// The log id reference of the families whose records a RecordTable fills.
#include <string>

#include "syslog/format/log_id_reference.hpp"
#include "syslog/format/record_writer.hpp"

namespace zr {
namespace {

// The destination in the notation of the layouts: t256/4 (text into 256 bytes
// at offset 4), d8/372 (decimal), u16/68 (binary); none for a stepped-over argument.
std::string destination(const ArgStep &s)
{
    const std::string at = "/" + std::to_string(s.offset);
    switch (s.kind) {
    case ArgKind::Text: return "t" + std::to_string(s.width) + at;
    case ArgKind::Decimal: return "d" + std::to_string(s.width) + at;
    case ArgKind::Int: return "u" + std::to_string(s.width * 8) + at;
    default: return "";
    }
}

ReferenceArgument record_argument(const ArgStep &s)
{
    ReferenceArgument a = reference_argument(s);
    a.field = destination(s);
    if (s.kind == ArgKind::Decimal)
        a.note = "printed in decimal; at most " + std::to_string(s.width - 1) + " characters are kept";
    if (s.kind == ArgKind::Int)
        a.note = s.width == 1 ? "stored as one byte (the low 8 bits)"
                              : "stored as a " + std::to_string(s.width * 8) + "-bit integer";
    return a;
}

}  // namespace

ReferenceFamily record_family_reference(std::string_view name, std::string_view format_callback,
                                        std::string_view about, const RecordTable &table, std::string_view text,
                                        const std::function<std::string(const RecordRow &, uint32_t)> &title_of)
{
    ReferenceFamily f{name, format_callback, about, {}};
    for (const RecordRow &row : table.rows)
        for_each_id(row.ids, [&](uint32_t id) {
            ReferenceLogId r;
            r.log_id = id;
            r.arguments_title = title_of(row, id);
            for (const ArgStep &s : row.fields) r.arguments.push_back(record_argument(s));
            r.text = text;
            f.log_ids.push_back(std::move(r));
        });
    return f;
}

}  // namespace zr
