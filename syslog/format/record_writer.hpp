// The record writer of the families whose private part is a fixed record known
// by positions only: the format callback zero-fills the record, stores the
// word that names the log's layout (or kind) at the table's stamp offset,
// fills the destinations of the log id's layout (offset_layout.hpp) from the
// daemon's arguments and formats the daemon's own text behind the record.
//
// A family is one RecordTable: its record size, its stamp offset and one row
// per log id (or run of ids sharing everything) with the stamp and the layout.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>

#include "syslog/format/argument_layout.hpp"
#include "syslog/format/family_table.hpp"

namespace zr {

struct RecordRow {
    LogIdRun ids;
    uint32_t stamp;                   // stored at the table's stamp offset (a record kind, a log type)
    std::span<const ArgStep> fields;  // the arguments in order, each with its destination
    uint32_t renders = 0;             // no reformat callback of the library reads these records
};

inline constexpr int kNoStamp = -1;

struct RecordTable {
    uint32_t record_size;
    int stamp_at;            // offset of the u32 stamp, or kNoStamp
    bool clears_text_room;   // the room behind the record is cleared before the text is formatted
    std::span<const RecordRow> rows;
};

// The row of log_id, or null.
const RecordRow *find_record_row(const RecordTable &table, uint32_t log_id);

// Zero-fills the table's record at `record` and, for a row, stores its stamp
// and fills its fields from a copy of ap.
void fill_record(const RecordTable &table, const RecordRow *row, unsigned char *record, va_list ap);

// The format callback of a table's family (the format callback contract):
// -1 when size is not larger than the record; else the record (private part
// of record_size bytes, none for a log id without a row) and the text from
// fmt over a fresh copy of ap behind it; the private part plus the text
// length, or size - 1 with the cut-text warning.
int write_record_log(const RecordTable &table, uint32_t log_id, char *buf, int size, uint32_t *private_len,
                     const char *fmt, va_list ap);

// ---- compile-time checks of a table ----

namespace record_writer_detail {

constexpr bool overlap(uint32_t a, uint32_t a_width, uint32_t b, uint32_t b_width)
{
    return a < b + b_width && b < a + a_width;
}

// The kinds a daemon passes for these records: texts and ints, stored or stepped over.
constexpr bool record_field_kind(ArgKind kind)
{
    return kind == ArgKind::Text || kind == ArgKind::Decimal || kind == ArgKind::Int || kind == ArgKind::SkipInt ||
           kind == ArgKind::SkipWide;
}

constexpr bool fields_sound(const RecordTable &table, std::span<const ArgStep> fields)
{
    if (fields.empty() || !steps_fit(fields, table.record_size)) return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const ArgStep &f = fields[i];
        if (!record_field_kind(f.kind)) return false;
        if (!stores_into_record(f.kind)) continue;
        if (table.stamp_at != kNoStamp && overlap(f.offset, f.width, static_cast<uint32_t>(table.stamp_at), 4))
            return false;
        for (size_t j = 0; j < i; ++j)
            if (stores_into_record(fields[j].kind) && overlap(f.offset, f.width, fields[j].offset, fields[j].width))
                return false;
    }
    return true;
}

}  // namespace record_writer_detail

// Rows ascending; every layout of texts, decimals, binaries and stepped-over
// arguments, inside the record, no two destinations (nor the stamp) sharing a byte.
constexpr bool record_table_sound(const RecordTable &table)
{
    if (table.stamp_at != kNoStamp && (table.stamp_at < 0 || static_cast<uint32_t>(table.stamp_at) + 4 > table.record_size))
        return false;
    for (const RecordRow &r : table.rows)
        if (!record_writer_detail::fields_sound(table, r.fields)) return false;
    return rows_ascending(table.rows);
}

// What a family's documentation lists for a log id: its stamp and the number
// of its arguments.
struct RecordRowCheck {
    uint32_t log_id;
    uint32_t stamp;
    size_t arguments;
};

// True when the table holds exactly the listed log ids, each with its stamp
// and its number of arguments.
template <size_t N>
constexpr bool record_rows_are(const RecordTable &table, const RecordRowCheck (&listed)[N])
{
    if (count_ids(table.rows) != N) return false;
    for (size_t i = 0; i < N; ++i) {
        for (size_t j = 0; j < i; ++j)
            if (listed[j].log_id == listed[i].log_id) return false;
        // By index, not find_row: a row's address is no constant to compare with null
        // where the table has external linkage (a header's inline variable).
        bool found = false;
        for (const RecordRow &row : table.rows)
            if (row.ids.holds(listed[i].log_id))
                found = row.stamp == listed[i].stamp && row.fields.size() == listed[i].arguments;
        if (!found) return false;
    }
    return true;
}

}  // namespace zr
