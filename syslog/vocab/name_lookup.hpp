// Bounded lookups in the constant name tables: an index gives its text or the caller's
// fallback, a text gives its index or -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zr {

inline constexpr const char *kUnknownName = "UNKNOWN";

// table[index], or fallback when index is past the end or the entry is null.
constexpr const char *name_at(std::span<const char *const> table, uint64_t index,
                              const char *fallback = kUnknownName)
{
    if (index >= table.size() || table[index] == nullptr) return fallback;
    return table[index];
}

// Index of the first entry equal to text (exact, case-sensitive); -1 for none or null text.
constexpr int index_of(std::span<const char *const> table, const char *text)
{
    if (text == nullptr) return -1;
    const std::string_view wanted{text};
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] != nullptr && wanted == table[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace zr
