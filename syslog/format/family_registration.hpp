// Registration of a family's callbacks from its table: the format callback for
// the rows that have one, every reformatter for the rows that carry its bits.
// Ids register in table order, reformatter after reformatter.
#pragma once

#include <span>

#include "syslog/format/family_table.hpp"
#include "zr_syslog_registry.h"

namespace zr {

// Every registration runs; the status is 0 when all of them succeeded, else -1.
struct RegistrationResult {
    bool all = true;
    int status() const { return all ? 0 : -1; }
    void add(int rc)
    {
        if (rc != 0) all = false;
    }
};

// Registers cb for every id of the rows for which has_format(row) holds.
template <typename Row, typename HasFormat>
RegistrationResult register_format_callback(std::span<const Row> rows, zr_log_format_cb cb, HasFormat has_format)
{
    RegistrationResult result;
    for (const Row &r : rows)
        if (has_format(r))
            for_each_id(r.ids, [&](uint32_t id) { result.add(zr_syslog_register_log_format_cb(id, cb)); });
    return result;
}

template <typename Row>
RegistrationResult register_format_callback(std::span<const Row> rows, zr_log_format_cb cb)
{
    return register_format_callback(rows, cb, [](const Row &) { return true; });
}

// For families whose log ids each have a format callback of their own: registers
// callback_of(row) for every id of every row that has one (non-null).
template <typename Row, typename CallbackOf>
RegistrationResult register_format_callbacks(std::span<const Row> rows, CallbackOf callback_of)
{
    RegistrationResult result;
    for (const Row &r : rows)
        if (const zr_log_format_cb cb = callback_of(r))
            for_each_id(r.ids, [&](uint32_t id) { result.add(zr_syslog_register_log_format_cb(id, cb)); });
    return result;
}

// Registers every reformatter, in the given order, for the ids of its rows.
template <typename Row>
RegistrationResult register_reformatters(std::span<const Row> rows, std::span<const Reformatter> reformatters)
{
    RegistrationResult result;
    for (const Reformatter &f : reformatters)
        for (const Row &r : rows)
            if ((r.renders & f.rows) != 0)
                for_each_id(r.ids, [&](uint32_t id) {
                    result.add(zr_syslog_register_log_reformat_cb(id, static_cast<int>(f.dest),
                                                                  static_cast<int>(f.format_type), f.callback));
                });
    return result;
}

}  // namespace zr
