// The table of a log family: one row per log id (or run of consecutive log ids
// that share everything), in ascending order. A row holds what the family's
// code decides by log id: the argument layout, the text kind, and in
// `renders` the bits of the reformatters that render it. The registrations
// and every "is this id rendered here" decision are read from the rows, and
// the compile-time checks below tie a table to the lists it must produce.
//
// A row type has at least:  LogIdRun ids;  uint32_t renders;
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "zr_syslog_registry.h"

namespace zr {

struct LogIdRun {
    uint32_t first;
    uint32_t last;
    constexpr bool holds(uint32_t log_id) const { return log_id >= first && log_id <= last; }
    constexpr uint32_t count() const { return last - first + 1; }
};

template <typename Fn>
constexpr void for_each_id(const LogIdRun &run, Fn &&fn)
{
    for (uint32_t k = 0; k < run.count(); ++k) fn(run.first + k);
}

constexpr LogIdRun one_id(uint32_t log_id) { return {log_id, log_id}; }
constexpr LogIdRun id_run(uint32_t first, uint32_t last) { return {first, last}; }

// A reformat callback of the family and where it is registered: for every id
// of the rows that carry any of the `rows` bits. Rows that carry a `quiet` bit
// hold a registration only: the callback renders nothing for them.
struct Reformatter {
    std::string_view name;
    zr_log_reformat_cb callback;
    uint32_t dest;
    uint32_t format_type;
    uint32_t rows;
    uint32_t quiet = 0;
};
// ZR_REFORMATTER(callback, dest, format_type, rows [, quiet])
#define ZR_REFORMATTER(callback, dest, format_type, ...) \
    ::zr::Reformatter { #callback, callback, (dest), (format_type), __VA_ARGS__ }

// Runs ascending and apart, each first <= last: what find_row relies on.
template <typename Row>
constexpr bool rows_ascending(std::span<const Row> rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].ids.first > rows[i].ids.last) return false;
        if (i > 0 && rows[i - 1].ids.last >= rows[i].ids.first) return false;
    }
    return true;
}

// The row of log_id, or null.
template <typename Row>
constexpr const Row *find_row(std::span<const Row> rows, uint32_t log_id)
{
    const auto row = std::lower_bound(rows.begin(), rows.end(), log_id,
                                      [](const Row &r, uint32_t id) { return r.ids.last < id; });
    return row != rows.end() && row->ids.holds(log_id) ? &*row : nullptr;
}

// True when log_id has a row with any of `bits` (bits 0: any row).
template <typename Row>
constexpr bool rendered_by(std::span<const Row> rows, uint32_t log_id, uint32_t bits)
{
    const Row *row = find_row(rows, log_id);
    return row != nullptr && (bits == 0 || (row->renders & bits) != 0);
}

// How many log ids the rows with any of `bits` hold (bits 0: every row).
template <typename Row>
constexpr size_t count_ids(std::span<const Row> rows, uint32_t bits = 0)
{
    size_t n = 0;
    for (const Row &r : rows)
        if (bits == 0 || (r.renders & bits) != 0) n += r.ids.count();
    return n;
}

// True when every log id of the rows is of the given log type (bits 12-17).
template <typename Row>
constexpr bool ids_of_log_type(std::span<const Row> rows, uint32_t log_type)
{
    for (const Row &r : rows)
        for (uint32_t k = 0; k < r.ids.count(); ++k)
            if ((((r.ids.first + k) >> 12) & 63) != log_type) return false;
    return true;
}

// True when the rows with any of `bits` (0: all rows) hold exactly the listed log ids.
template <typename Row, size_t N>
constexpr bool ids_are(std::span<const Row> rows, uint32_t bits, const uint32_t (&listed)[N])
{
    if (count_ids(rows, bits) != N) return false;
    for (size_t i = 0; i < N; ++i) {
        for (size_t j = 0; j < i; ++j)
            if (listed[j] == listed[i]) return false;
        if (!rendered_by(rows, listed[i], bits)) return false;
    }
    return true;
}

}  // namespace zr
