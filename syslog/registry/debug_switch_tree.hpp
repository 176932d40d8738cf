// The debug switch tree of the process: its top-level list, the walk from a
// path to its node, and the enable bytes that IPC messages write while the
// daemon's threads read them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "zr_syslog_debug.h"

namespace zr::debug_tree {

// The top-level list (null: empty tree).
zr_debug_entry_t *&top();

enum class Missing {
    report,  // print "does not exist" with the missing component, no node
    create,  // create it (without a flag) at the front of its list
};

// The node at path, or null when path names no node (empty, first component
// "all") or a component is missing (and reported, or could not be created).
zr_debug_entry_t *find(std::string_view path, Missing missing);

// The enable bytes are the daemon's own and are read and written without a lock.
inline uint8_t read_flag(const uint8_t *flag)
{
    return std::atomic_ref<uint8_t>(*const_cast<uint8_t *>(flag)).load(std::memory_order_relaxed);
}
inline void write_flag(uint8_t *flag, uint8_t value)
{
    std::atomic_ref<uint8_t>(*flag).store(value, std::memory_order_relaxed);
}

// Sets every enable byte of the entries of list and of everything below them.
void set_all(zr_debug_entry_t *list, uint8_t value);

}  // namespace zr::debug_tree
